/*
 * Parses a test document into an XmlElement tree on top of pugixml. parse_xml first scans the raw
 * text so that every & starts a known entity or a numeric reference. It then lets pugixml parse
 * the text and accepts exactly one top-level element, with no top-level text. convert copies that
 * element's names, attributes and character data recursively, and find_elements walks the finished
 * tree in pre-order.
 */
#include "tools/support/xml_tree.h"

#include <pugixml.hpp>
#include <regex>

namespace smproc::testing {
namespace {

// pugixml leaves what it cannot resolve as it stands; a document a browser
// takes has every & start a known reference.
bool references_are_known(std::string_view doc, std::string* err) {
  // match_continuous anchors the regex at each & and it sees only the next 12 characters. Example:
  // "&amp;" passes, while "& b" or "&nbsp;" fails with the offset of its &.
  static const std::regex kReference(
      "&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);");
  for (std::size_t at = doc.find('&'); at != std::string_view::npos;
       at = doc.find('&', at + 1)) {
    const std::string rest(doc.substr(at, 12));
    if (!std::regex_search(rest, kReference,
                           std::regex_constants::match_continuous)) {
      *err = "offset " + std::to_string(at) + ": a bare & or unknown entity";
      return false;
    }
  }
  return true;
}

bool convert(const pugi::xml_node& node, XmlElement* out, std::string* err) {
  out->name = node.name();
  for (const pugi::xml_attribute& a : node.attributes()) {
    // emplace returns false for a key already present, which is how a repeated attribute is
    // caught.
    if (!out->attributes.emplace(a.name(), a.value()).second) {
      *err = "repeated attribute " + std::string(a.name()) + " in <" +
             out->name + ">";
      return false;
    }
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) {
      out->children.emplace_back();
      if (!convert(child, &out->children.back(), err)) return false;
    } else if (child.type() == pugi::node_pcdata ||
               child.type() == pugi::node_cdata) {
      // Text from every text or CDATA child is joined, so "a<b/>c" gives the parent the text "ac".
      out->text += child.value();
    }
  }
  return true;
}

}  // namespace

std::string XmlElement::attribute(const std::string& key) const {
  const auto it = attributes.find(key);
  return it == attributes.end() ? "" : it->second;
}

bool parse_xml(std::string_view document, XmlElement* root, std::string* err) {
  *root = XmlElement{};
  if (!references_are_known(document, err)) return false;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(
      document.data(), document.size(),
      pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype,
      pugi::encoding_utf8);
  if (!parsed) {
    *err =
        "offset " + std::to_string(parsed.offset) + ": " + parsed.description();
    return false;
  }
  pugi::xml_node element;
  for (const pugi::xml_node& top : doc.children()) {
    // Declarations, a doctype and comments are allowed at the top level; a second element or any
    // text is not.
    if (top.type() == pugi::node_element) {
      if (element) {
        *err = "content after the root element";
        return false;
      }
      element = top;
    } else if (top.type() == pugi::node_pcdata ||
               top.type() == pugi::node_cdata) {
      *err = "text outside the root element";
      return false;
    }
  }
  if (!element) {
    *err = "expected an element";
    return false;
  }
  return convert(element, root, err);
}

std::vector<const XmlElement*> find_elements(
    const XmlElement& root,
    const std::function<bool(const XmlElement&)>& match) {
  std::vector<const XmlElement*> found;
  if (match(root)) found.push_back(&root);
  for (const XmlElement& child : root.children) {
    const std::vector<const XmlElement*> below = find_elements(child, match);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

}  // namespace smproc::testing
