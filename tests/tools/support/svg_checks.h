// Checks on the SVG plots smplot draws: the document as an XML tree, its
// elements by class, the points of a path.
#ifndef SMPROC_TESTS_TOOLS_SUPPORT_SVG_CHECKS_H_
#define SMPROC_TESTS_TOOLS_SUPPORT_SVG_CHECKS_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "tools/support/xml_tree.h"

namespace smproc::testing {

struct Point {
  double x, y;
};

// The subpaths of path data "M1.00,2.00L3.00,4.00M...".
inline std::vector<std::vector<Point>> subpaths(const std::string& d) {
  std::vector<std::vector<Point>> paths;
  std::size_t i = 0;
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

inline std::vector<Point> all_points(const std::string& d) {
  std::vector<Point> points;
  for (const auto& path : subpaths(d))
    points.insert(points.end(), path.begin(), path.end());
  return points;
}

inline double number(const XmlElement& e, const char* attribute) {
  return std::stod(e.attribute(attribute));
}

struct Box {
  double x, y, width, height;
};

inline Box frame_of(const XmlElement& e) {
  return {number(e, "x"), number(e, "y"), number(e, "width"),
          number(e, "height")};
}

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
  return find_elements(
      root, [&](const XmlElement& e) { return e.attribute("class") == c; });
}

inline std::vector<std::string> tick_labels(const XmlElement& axis) {
  std::vector<std::string> labels;
  for (const XmlElement* e : with_class(axis, "tick-label"))
    labels.push_back(e->text);
  return labels;
}

// The texts of a legend (<g class="legend">), in order.
inline std::vector<std::string> legend_labels(const XmlElement& legend) {
  std::vector<std::string> labels;
  for (const XmlElement* e : find_elements(
           legend, [](const XmlElement& e) { return e.name == "text"; })) {
    labels.push_back(e->text);
  }
  return labels;
}

// Whether the segment a-b touches the box (Liang-Barsky clipping).
inline bool segment_meets_box(Point a, Point b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - box.x, box.x + box.width - a.x, a.y - box.y,
                      box.y + box.height - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    if (p[i] > 0) t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

inline bool boxes_meet(const Box& a, const Box& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

// The box a <text> of the plots' 13 px type takes, left-aligned at its x
// with its baseline at y: a generous 8 px per character (code point), from
// the cap height above the baseline to the descenders below it.
inline Box text_box(const XmlElement& text) {
  std::size_t characters = 0;
  for (unsigned char c : text.text) characters += (c & 0xC0) != 0x80;
  return {number(text, "x"), number(text, "y") - 13,
          8.0 * static_cast<double>(characters), 17};
}

// Where a value lies between lo and hi on a log scale, 0..1.
inline double log_fraction(double v, double lo, double hi) {
  return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_TOOLS_SUPPORT_SVG_CHECKS_H_
