// Escaping text for SVG and HTML: plain text passes as it is, the five
// characters with entities become them, and what clean text drops or
// converts is dropped or converted, whether it stands alone or among
// plain text, in an attribute or in content.
#include "plot/svg_document.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace smproc::tools {
namespace {

TEST(XmlEscapeTest, PlainTextPassesEntitiesAndControlsAreHandled) {
  const struct {
    std::string_view text, escaped;
  } cases[] = {
      {"", ""},
      {"M90.00,198.52L90.16,-198.52", "M90.00,198.52L90.16,-198.52"},
      {"a & b", "a &amp; b"},
      {"<g class=\"x\">'", "&lt;g class=&quot;x&quot;&gt;&apos;"},
      {"tab\there", "tab here"},
      {"bell\a", "bell"},
      {"caf\xe9", "café"},   // Latin-1
      {"café ✓", "café ✓"},  // UTF-8 kept
      {"del\x7f!", "del!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_escape(c.text), c.escaped) << c.text;
    std::string appended = "<p>";
    append_xml_escaped(&appended, c.text);
    EXPECT_EQ(appended, "<p>" + std::string(c.escaped));
  }
  SvgDocument doc(10, 10, "a<b");
  doc.text("text", {{"data-x", "1 & 2"}}, "M1,2 \x01");
  const std::string svg = doc.finish();
  EXPECT_NE(svg.find("<title>a&lt;b</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<text data-x=\"1 &amp; 2\">M1,2 </text>"),
            std::string::npos)
      << svg;
}

}  // namespace
}  // namespace smproc::tools
