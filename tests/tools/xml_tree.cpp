/*
 * Parses XML with its own recursive-descent Parser, which reads a string_view through a single
 * position, pos_. document skips an optional declaration and the white space and comments around
 * one root element. element reads a name and attributes, then comments, nested elements and text
 * until its matching end tag; chars resolves references in text and attribute values. The first
 * fault stops parsing and records its offset, which parse_xml passes on, and find_elements gathers
 * matches in pre-order through collect.
 */
#include "tools/xml_tree.h"

#include <cctype>

namespace smproc::testing {
namespace {

// Letters as std::isalpha reports them, _ and : may start a name; digits, - and . may also follow.
bool is_name_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

bool is_name_char(char c) {
  return is_name_start(c) || std::isdigit(static_cast<unsigned char>(c)) ||
         c == '-' || c == '.';
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Parser {
 public:
  explicit Parser(std::string_view doc) : doc_(doc) {}

  bool document(XmlElement* root) {
    // A declaration is recognized only at offset 0, and its contents are skipped unread up to the
    // first ?>.
    if (doc_.substr(0, 5) == "<?xml") {
      const std::size_t end = doc_.find("?>");
      if (end == std::string_view::npos)
        return fail("unclosed XML declaration");
      pos_ = end + 2;
    }
    if (!skip_misc()) return false;
    if (!element(root)) return false;
    if (!skip_misc()) return false;
    if (pos_ != doc_.size()) return fail("content after the root element");
    return true;
  }

  const std::string& error() const { return err_; }

 private:
  // The offset is pos_ at the moment of failure, so it points at the character that stopped the
  // parse.
  bool fail(const std::string& what) {
    err_ = "offset " + std::to_string(pos_) + ": " + what;
    return false;
  }

  bool at_end() const { return pos_ >= doc_.size(); }
  // Returning '\0' at the end lets callers test the next character without a bounds check.
  char peek() const { return at_end() ? '\0' : doc_[pos_]; }
  bool starts(std::string_view s) const {
    return doc_.substr(pos_, s.size()) == s;
  }

  void skip_space() {
    while (!at_end() && is_space(doc_[pos_])) ++pos_;
  }

  bool comment() {
    // Searching from pos_ + 4 keeps the opening dashes from closing the comment, so "<!-->" stays
    // unclosed.
    const std::size_t end = doc_.find("-->", pos_ + 4);
    if (end == std::string_view::npos) return fail("unclosed comment");
    pos_ = end + 3;
    return true;
  }

  // White space and comments outside the root element.
  bool skip_misc() {
    while (true) {
      skip_space();
      if (!starts("<!--")) return true;
      if (!comment()) return false;
    }
  }

  bool name(std::string* out) {
    if (!is_name_start(peek())) return fail("expected a name");
    const std::size_t start = pos_;
    while (!at_end() && is_name_char(doc_[pos_])) ++pos_;
    *out = std::string(doc_.substr(start, pos_ - start));
    return true;
  }

  // Character data up to `stop`, with entity references resolved.
  bool chars(char stop, std::string* out) {
    // Stops before `stop` without consuming it, or at the end of input, which the caller must tell
    // apart.
    while (!at_end() && peek() != stop) {
      const char c = doc_[pos_];
      if (c == '<') return fail("a bare < in character data");
      if (c != '&') {
        *out += c;
        ++pos_;
        continue;
      }
      // A reference runs from & to the next ; wherever that is. Example: "a&lt;b" gives "a<b".
      const std::size_t semi = doc_.find(';', pos_);
      if (semi == std::string_view::npos) return fail("a bare &");
      const std::string_view ref = doc_.substr(pos_ + 1, semi - pos_ - 1);
      if (ref == "amp")
        *out += '&';
      else if (ref == "lt")
        *out += '<';
      else if (ref == "gt")
        *out += '>';
      else if (ref == "quot")
        *out += '"';
      else if (ref == "apos")
        *out += '\'';
      else if (ref.size() > 1 && ref[0] == '#')
        *out += '?';
      else
        return fail("unknown entity &" + std::string(ref) + ";");
      pos_ = semi + 1;
    }
    return true;
  }

  bool attributes(XmlElement* e) {
    while (true) {
      const std::size_t before = pos_;
      skip_space();
      // Returns with pos_ still on > or / for element to consume.
      if (peek() == '>' || peek() == '/') return true;
      // Each attribute needs white space before it, so <a b="1"c="2"> fails at c.
      if (pos_ == before)
        return fail("expected white space before an attribute");
      std::string key;
      if (!name(&key)) return false;
      skip_space();
      if (peek() != '=') return fail("expected = after attribute " + key);
      ++pos_;
      skip_space();
      const char quote = peek();
      if (quote != '"' && quote != '\'')
        return fail("unquoted attribute " + key);
      ++pos_;
      std::string value;
      if (!chars(quote, &value)) return false;
      if (at_end()) return fail("unclosed attribute " + key);
      ++pos_;
      // A repeated key fails here instead of overwriting the first value.
      if (!e->attributes.emplace(key, value).second) {
        return fail("repeated attribute " + key);
      }
    }
  }

  bool element(XmlElement* e) {
    if (peek() != '<') return fail("expected an element");
    ++pos_;
    if (!name(&e->name) || !attributes(e)) return false;
    if (starts("/>")) {
      pos_ += 2;
      return true;
    }
    ++pos_;  // '>'
    while (true) {
      if (at_end()) return fail("unclosed element " + e->name);
      // The end tag must repeat the start tag's name exactly; white space is allowed before its >.
      if (starts("</")) {
        pos_ += 2;
        std::string end_name;
        if (!name(&end_name)) return false;
        if (end_name != e->name) {
          return fail("</" + end_name + "> closes <" + e->name + ">");
        }
        skip_space();
        if (peek() != '>') return fail("expected > after </" + end_name);
        ++pos_;
        return true;
      }
      if (starts("<!--")) {
        if (!comment()) return false;
      } else if (peek() == '<') {
        e->children.emplace_back();
        if (!element(&e->children.back())) return false;
      } else if (!chars('<', &e->text)) {
        return false;
      }
    }
  }

  std::string_view doc_;
  std::size_t pos_ = 0;
  std::string err_;
};

void collect(const XmlElement& e,
             const std::function<bool(const XmlElement&)>& match,
             std::vector<const XmlElement*>* out) {
  // Pre-order: a parent comes before its children, and the children come in document order.
  if (match(e)) out->push_back(&e);
  for (const XmlElement& child : e.children) collect(child, match, out);
}

}  // namespace

std::string XmlElement::attribute(const std::string& key) const {
  const auto it = attributes.find(key);
  return it == attributes.end() ? std::string() : it->second;
}

bool parse_xml(std::string_view document, XmlElement* root, std::string* err) {
  Parser parser(document);
  if (parser.document(root)) return true;
  *err = parser.error();
  return false;
}

std::vector<const XmlElement*> find_elements(
    const XmlElement& root,
    const std::function<bool(const XmlElement&)>& match) {
  std::vector<const XmlElement*> found;
  collect(root, match, &found);
  return found;
}

}  // namespace smproc::testing
