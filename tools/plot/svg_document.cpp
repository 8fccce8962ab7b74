/*
 * Builds SVG text in one growing string. The constructor writes the XML declaration, opens the svg
 * root and writes its title. `open`, `empty` and `text` all go through `start_tag`, which escapes
 * each attribute value. `open` pushes the tag name on a stack and `close` pops it to write the
 * matching end tag, so calls must nest like the elements they make. `finish` closes whatever is
 * still open, the root included, and moves the text out.
 */
#include "plot/svg_document.h"

#include <algorithm>
#include <charconv>

#include "common/clean_text.h"
#include "common/number_format.h"

namespace smproc::tools {

namespace {

// A byte that clean text keeps and escaping leaves: printable ASCII but for
// the five characters that have entities.
bool is_plain(char c) {
  return c >= ' ' && c <= '~' && c != '&' && c != '<' && c != '>' && c != '"' &&
         c != '\'';
}

}  // namespace

void append_xml_escaped(std::string* out, std::string_view text) {
  // Most values (numbers, path data, names) have nothing to clean or
  // escape.
  if (std::all_of(text.begin(), text.end(), is_plain)) {
    out->append(text);
    return;
  }
  // Only text holding some other byte is cleaned, and cleaning comes before escaping, so the
  // entities added below are never passed through `clean_text`: "a<b" becomes "a&lt;b".
  const std::string s = clean_text(text);
  for (char c : s) {
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      case '\'':
        *out += "&apos;";
        break;
      default:
        *out += c;
    }
  }
}

std::string xml_escape(std::string_view s) {
  std::string out;
  append_xml_escaped(&out, s);
  return out;
}

std::string svg_number(double v) { return fixed_number(v, 2); }

void append_svg_number(std::string* out, double v) {
  append_fixed_number(out, v, 2);
}

SvgDocument::SvgDocument(double width, double height, std::string_view title) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string w = svg_number(width);
  const std::string h = svg_number(height);
  // The viewBox reuses the formatted width and height, so one user unit is one pixel.
  open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
               {"width", w},
               {"height", h},
               {"viewBox", "0 0 " + w + " " + h},
               {"font-family", "DejaVu Sans, Arial, sans-serif"},
               {"font-size", "13"}});
  text("title", {}, title);
}

// The tag is left unterminated so each caller ends it with ">" or "/>". Names are written as
// given; only values are escaped.
void SvgDocument::start_tag(std::string_view tag, SvgAttributes attrs) {
  out_ += '<';
  out_ += tag;
  for (const auto& [name, value] : attrs) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    append_xml_escaped(&out_, value);
    out_ += '"';
  }
}

void SvgDocument::open(std::string_view tag, SvgAttributes attrs) {
  start_tag(tag, attrs);
  out_ += ">\n";
  open_.emplace_back(tag);
}

// Requires an open element: `open_` must not be empty.
void SvgDocument::close() {
  out_ += "</" + open_.back() + ">\n";
  open_.pop_back();
}

void SvgDocument::empty(std::string_view tag, SvgAttributes attrs) {
  start_tag(tag, attrs);
  out_ += "/>\n";
}

void SvgDocument::text(std::string_view tag, SvgAttributes attrs,
                       std::string_view content) {
  start_tag(tag, attrs);
  out_ += '>';
  append_xml_escaped(&out_, content);
  out_ += "</";
  out_ += tag;
  out_ += ">\n";
}

// The root svg opened by the constructor is still on the stack, so this loop always writes at
// least its end tag.
std::string SvgDocument::finish() {
  while (!open_.empty()) close();
  return std::move(out_);
}

}  // namespace smproc::tools
