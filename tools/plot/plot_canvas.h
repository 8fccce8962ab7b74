// The drawing pieces every plot shares: frames with their axes, traces,
// titles, legends, the components' line styles and marks on the data.
//
// Components keep one style in every plot: NS blue solid, EW vermilion
// dashed, UD bluish green dotted (colours that stay apart for colour-blind
// readers, and line styles that tell them apart in grey). Values in a frame
// beyond its axis are drawn at its edge.
#ifndef SMPROC_TOOLS_PLOT_PLOT_CANVAS_H_
#define SMPROC_TOOLS_PLOT_PLOT_CANVAS_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/three_components.h"
#include "plot/axis.h"
#include "plot/svg_document.h"

namespace smproc::tools {

// NS, EW, UD, in the files' order.
using metrics::kComponentNames;
inline constexpr double kPlotWidth = 900;

struct LineStyle {
  std::string_view color;
  std::string_view dash;  // stroke-dasharray; "" for a solid line
};

// The style of component k (0 NS, 1 EW, 2 UD).
LineStyle component_style(std::size_t k);
// The style of a line that combines the horizontals (RotD50).
LineStyle combined_style();

struct Frame {
  double left, top, width, height;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Positions of a value on the frame, held to its edges.
  double x_at(const Axis& axis, double v) const;
  double y_at(const Axis& axis, double v) const;
  // The same for many values of one axis.
  double x_at(const AxisScale& scale, double v) const;
  double y_at(const AxisScale& scale, double v) const;
};

// A frame as wide as the plot's frames are, at `top`.
Frame standard_frame(double top, double height);

// A trace through the points (xs[i], ys[i]) as path data; a point that
// cannot be shown (not finite, or not above zero on a log axis) breaks it
// and sets *skipped. Points are reduced to at most four per pixel column
// (pixel_columns.h), which leaves the drawn line unchanged.
std::string trace_path(const Frame& frame, const Axis& x_axis,
                       const Axis& y_axis, const std::vector<double>& xs,
                       const std::vector<double>& ys, bool* skipped);

// <path class="..." data-component="name"> in the style given.
void draw_path(SvgDocument& doc, std::string_view css_class,
               std::string_view name, const LineStyle& style, double width,
               double opacity, const std::string& d);

void draw_x_axis(SvgDocument& doc, const Frame& frame, const Axis& axis,
                 bool labels);
void draw_y_axis(SvgDocument& doc, const Frame& frame, const Axis& axis);
void draw_frame_box(SvgDocument& doc, const Frame& frame);

// The title centred at the top, and a line below it in a smaller type
// (left out when empty).
void draw_title(SvgDocument& doc, std::string_view title,
                std::string_view subtitle);
void draw_x_title(SvgDocument& doc, const Frame& frame, double y,
                  std::string_view text);
void draw_y_title(SvgDocument& doc, const Frame& frame, std::string_view text);

struct LegendEntry {
  std::string label;
  LineStyle style;
  double width = 2;
};
// A legend in one row centred at height y.
void draw_legend_row(SvgDocument& doc, double y,
                     const std::vector<LegendEntry>& entries);

// A small grey note at the foot of a plot of the given height.
void draw_note(SvgDocument& doc, double plot_height, std::string_view text);

// A grey message in the middle of a frame that has nothing to draw
// (<text class="frame-message">).
void draw_frame_message(SvgDocument& doc, const Frame& frame,
                        std::string_view text);

// "0.1", "25", "1.5": a value with up to `decimals` decimals, without
// trailing zeros.
std::string short_number(double v, int decimals = 3);

// A value to about `digits` significant digits (no more than six decimals),
// without trailing zeros: 32.2, -0.1234, 1234 for four.
std::string significant_number(double v, int digits);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PLOT_CANVAS_H_
