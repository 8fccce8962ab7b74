// Checks on the SVG plots smplot draws: the document as an XML tree, its
// elements by class, the points of a path.
#ifndef SMPROC_TESTS_TOOLS_SVG_CHECKS_H_
#define SMPROC_TESTS_TOOLS_SVG_CHECKS_H_

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "tools/xml_tree.h"

namespace smproc::testing {

struct Point {
  double x, y;
};

// The subpaths of path data "M1.00,2.00L3.00,4.00M...".
inline std::vector<std::vector<Point>> subpaths(const std::string& d) {
  std::vector<std::vector<Point>> paths;
  std::size_t i = 0;
  // Each step reads one command letter and one x,y pair; from_chars stops at the next letter,
  // which becomes the next command. Example: "M1,2L3,4M5,6" gives {(1,2),(3,4)} and {(5,6)}.
  while (i < d.size()) {
    const char command = d[i++];
    if (command == 'M') paths.emplace_back();
    EXPECT_TRUE(command == 'M' || command == 'L') << d.substr(i - 1, 20);
    Point p{};
    auto r = std::from_chars(d.data() + i, d.data() + d.size(), p.x);
    EXPECT_EQ(*r.ptr, ',');
    r = std::from_chars(r.ptr + 1, d.data() + d.size(), p.y);
    i = static_cast<std::size_t>(r.ptr - d.data());
    paths.back().push_back(p);
  }
  return paths;
}

// Flattens the subpaths in order, so the breaks between them are lost.
inline std::vector<Point> all_points(const std::string& d) {
  std::vector<Point> points;
  for (const auto& path : subpaths(d))
    points.insert(points.end(), path.begin(), path.end());
  return points;
}

inline double number(const XmlElement& e, const char* attribute) {
  // attribute gives "" when the attribute is absent, and std::stod then throws
  // std::invalid_argument.
  return std::stod(e.attribute(attribute));
}

struct Box {
  double x, y, width, height;
};

inline Box frame_of(const XmlElement& e) {
  return {number(e, "x"), number(e, "y"), number(e, "width"),
          number(e, "height")};
}

// Failures are non-fatal expectations, so the tree is still returned and the test goes on.
inline XmlElement parse_svg(const std::string& svg) {
  XmlElement root;
  std::string err;
  EXPECT_TRUE(parse_xml(svg, &root, &err)) << err;
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attribute("xmlns"), "http://www.w3.org/2000/svg");
  return root;
}

inline std::vector<const XmlElement*> with_class(const XmlElement& root,
                                                 const std::string& c) {
  // Compares the whole class attribute, so class="a b" does not match "a".
  return find_elements(
      root, [&](const XmlElement& e) { return e.attribute("class") == c; });
}

inline std::vector<std::string> tick_labels(const XmlElement& axis) {
  std::vector<std::string> labels;
  for (const XmlElement* e : with_class(axis, "tick-label"))
    labels.push_back(e->text);
  return labels;
}

// Where a value lies between lo and hi on a log scale, 0..1.
inline double log_fraction(double v, double lo, double hi) {
  // Example: v = 100, lo = 10, hi = 1000 gives (2 - 1) / (3 - 1) = 0.5; all three must be positive
  // and lo must differ from hi.
  return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_TOOLS_SVG_CHECKS_H_
