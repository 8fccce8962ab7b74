// A small builder of SVG text: nested elements with escaped attribute values
// and text, closed in order.
#ifndef SMPROC_TOOLS_PLOT_SVG_DOCUMENT_H_
#define SMPROC_TOOLS_PLOT_SVG_DOCUMENT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smproc::tools {

// Name and value of one attribute; the value is escaped when written.
using SvgAttribute = std::pair<std::string_view, std::string>;
using SvgAttributes = std::initializer_list<SvgAttribute>;

// `s` made clean text (clean_text: valid UTF-8, no control characters)
// with &, <, >, " and ' replaced by their entities: safe in any text or
// attribute of an SVG or HTML document.
std::string xml_escape(std::string_view s);
// Appends xml_escape(s) to *out.
void append_xml_escaped(std::string* out, std::string_view s);

// A coordinate with two decimals: "12.35".
std::string svg_number(double v);
// Appends svg_number(v) to *out.
void append_svg_number(std::string* out, double v);

class SvgDocument {
 public:
  // Starts the document: the XML declaration, the svg element of the given
  // size in pixels and its title.
  SvgDocument(double width, double height, std::string_view title);

  // <tag attrs>, closed by the matching close().
  void open(std::string_view tag, SvgAttributes attrs);
  void close();
  // <tag attrs/>
  void empty(std::string_view tag, SvgAttributes attrs);
  // <tag attrs>content</tag>, content escaped.
  void text(std::string_view tag, SvgAttributes attrs,
            std::string_view content);

  // Closes every element still open and returns the document.
  std::string finish();

 private:
  void start_tag(std::string_view tag, SvgAttributes attrs);

  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_SVG_DOCUMENT_H_
