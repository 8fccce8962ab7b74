/*
 * Draws the plots' shared parts into an SvgDocument: frames mapping axis values to pixels, traces,
 * axes with grid and ticks, titles, legends and notes. A trace goes through trace_path, which
 * splits the values at points an axis can't show, maps the rest through a Frame and thins each run
 * to at most four points a pixel column; draw_path then styles that path. Each axis and legend
 * draw opens a <g> and closes it before returning.
 */
#include "plot/plot_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/number_format.h"
#include "plot/pixel_columns.h"

namespace smproc::tools {
namespace {

// Frames start 90 from the left and stop 30 from the right, leaving room for tick labels and the y
// title 62 left of the frame.
constexpr double kLeft = 90;    // left edge of the frames
constexpr double kRight = 30;   // margin right of the frames
constexpr double kTitleY = 28;  // baseline of the title
constexpr double kSubtitleY = 48;
constexpr double kTickLength = 6;
constexpr double kMinorTickLength = 3;
constexpr std::string_view kGridColor = "#dddddd";

// Okabe and Ito's palette for colour-blind readers: blue, vermilion, bluish
// green; black for the combined horizontals.
constexpr std::array<LineStyle, 3> kComponentStyles = {
    {{"#0072B2", ""}, {"#D55E00", "7 3"}, {"#009E73", "2 2"}}};
constexpr LineStyle kCombinedStyle = {"#000000", ""};

// One run becomes one subpath, a move then lines; an empty run writes nothing, so consecutive
// skipped points add no stray move.
void append_run(std::string* d, const std::vector<PlotPoint>& run) {
  const std::vector<PlotPoint> kept = reduce_to_pixel_columns(run);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    *d += i == 0 ? 'M' : 'L';
    append_svg_number(d, kept[i].x);
    *d += ',';
    append_svg_number(d, kept[i].y);
  }
}

// Log axes also need a positive value, since log10 of zero or less gives no position.
bool shown(const Axis& axis, double v) {
  return std::isfinite(v) && (!axis.log || v > 0);
}

void draw_legend_line(SvgDocument& doc, double x, double y,
                      const LegendEntry& e) {
  doc.empty("line",
            {{"x1", svg_number(x)},
             {"x2", svg_number(x + 28)},
             {"y1", svg_number(y)},
             {"y2", svg_number(y)},
             {"stroke", std::string(e.style.color)},
             {"stroke-dasharray",
              std::string(e.style.dash.empty() ? "none" : e.style.dash)},
             {"stroke-width", svg_number(e.width)}});
  doc.text("text", {{"x", svg_number(x + 34)}, {"y", svg_number(y + 4)}},
           e.label);
}

// A rough width of a label in the plots' 13 px type.
double text_width(std::string_view s) {
  // Counts bytes at 7.5 units each, so multibyte characters such as superscripts make a label
  // measure wider.
  return 7.5 * static_cast<double>(s.size());
}

}  // namespace

LineStyle component_style(std::size_t k) { return kComponentStyles[k]; }
LineStyle combined_style() { return kCombinedStyle; }

// Clamping pins values off the axis to the frame's edge, so a trace beyond the range runs along
// the edge instead of leaving the box.
double Frame::x_at(const AxisScale& scale, double v) const {
  return left + std::clamp(scale.fraction(v), 0.0, 1.0) * width;
}

// SVG y grows downward, so the axis's start lies at the frame's bottom.
double Frame::y_at(const AxisScale& scale, double v) const {
  return bottom() - std::clamp(scale.fraction(v), 0.0, 1.0) * height;
}

double Frame::x_at(const Axis& axis, double v) const {
  return x_at(AxisScale(axis), v);
}

double Frame::y_at(const Axis& axis, double v) const {
  return y_at(AxisScale(axis), v);
}

// Every standard frame has the same left edge and width, so stacked frames share their time axis.
Frame standard_frame(double top, double height) {
  return {kLeft, top, kPlotWidth - kLeft - kRight, height};
}

// Pairs are read up to the shorter of xs and ys. A pair either axis can't show ends the current
// run and sets *skipped, which is never cleared here; drawing resumes with a new move at the next
// drawable pair instead of bridging the gap. Example: on a log y axis ys 1, 0, 2 give two
// one-point subpaths.
std::string trace_path(const Frame& frame, const Axis& x_axis,
                       const Axis& y_axis, const std::vector<double>& xs,
                       const std::vector<double>& ys, bool* skipped) {
  std::string d;
  std::vector<PlotPoint> run;
  const AxisScale x_scale(x_axis), y_scale(y_axis);
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    if (shown(x_axis, xs[i]) && shown(y_axis, ys[i])) {
      run.push_back({frame.x_at(x_scale, xs[i]), frame.y_at(y_scale, ys[i])});
      continue;
    }
    *skipped = true;
    append_run(&d, run);
    run.clear();
  }
  append_run(&d, run);
  return d;
}

// An empty dash becomes none, and fill none keeps an open trace from being filled as a shape.
void draw_path(SvgDocument& doc, std::string_view css_class,
               std::string_view name, const LineStyle& style, double width,
               double opacity, const std::string& d) {
  doc.empty("path", {{"class", std::string(css_class)},
                     {"data-component", std::string(name)},
                     {"fill", "none"},
                     {"stroke", std::string(style.color)},
                     {"stroke-dasharray",
                      std::string(style.dash.empty() ? "none" : style.dash)},
                     {"stroke-width", svg_number(width)},
                     {"stroke-opacity", svg_number(opacity)},
                     {"stroke-linejoin", "round"},
                     {"d", d}});
}

// Draws minor ticks, then for each labelled value a full-height grid line, an outward tick and,
// when `labels` is set, its label; the grid's colour overrides the group's black stroke, and the
// labels drop the stroke so the text isn't outlined.
void draw_x_axis(SvgDocument& doc, const Frame& frame, const Axis& axis,
                 bool labels) {
  doc.open("g", {{"class", "x-axis"}, {"stroke", "black"}});
  for (double v : axis.minor) {
    const std::string x = svg_number(frame.x_at(axis, v));
    doc.empty("line", {{"x1", x},
                       {"x2", x},
                       {"y1", svg_number(frame.bottom())},
                       {"y2", svg_number(frame.bottom() + kMinorTickLength)}});
  }
  for (double v : axis.labeled) {
    const std::string x = svg_number(frame.x_at(axis, v));
    doc.empty("line", {{"class", "grid"},
                       {"stroke", std::string(kGridColor)},
                       {"x1", x},
                       {"x2", x},
                       {"y1", svg_number(frame.top)},
                       {"y2", svg_number(frame.bottom())}});
    doc.empty("line", {{"x1", x},
                       {"x2", x},
                       {"y1", svg_number(frame.bottom())},
                       {"y2", svg_number(frame.bottom() + kTickLength)}});
    if (labels) {
      doc.text("text",
               {{"class", "tick-label"},
                {"stroke", "none"},
                {"x", x},
                {"y", svg_number(frame.bottom() + kTickLength + 14)},
                {"text-anchor", "middle"}},
               tick_label(axis, v));
    }
  }
  doc.close();
}

void draw_y_axis(SvgDocument& doc, const Frame& frame, const Axis& axis) {
  doc.open("g", {{"class", "y-axis"}, {"stroke", "black"}});
  for (double v : axis.minor) {
    const std::string y = svg_number(frame.y_at(axis, v));
    doc.empty("line", {{"x1", svg_number(frame.left - kMinorTickLength)},
                       {"x2", svg_number(frame.left)},
                       {"y1", y},
                       {"y2", y}});
  }
  for (double v : axis.labeled) {
    const std::string y = svg_number(frame.y_at(axis, v));
    doc.empty("line", {{"class", "grid"},
                       {"stroke", std::string(kGridColor)},
                       {"x1", svg_number(frame.left)},
                       {"x2", svg_number(frame.right())},
                       {"y1", y},
                       {"y2", y}});
    doc.empty("line", {{"x1", svg_number(frame.left - kTickLength)},
                       {"x2", svg_number(frame.left)},
                       {"y1", y},
                       {"y2", y}});
    // Right-aligned 4 left of the tick and lowered 4 so that the text sits about level with its
    // line.
    doc.text("text",
             {{"class", "tick-label"},
              {"stroke", "none"},
              {"x", svg_number(frame.left - kTickLength - 4)},
              {"y", svg_number(frame.y_at(axis, v) + 4)},
              {"text-anchor", "end"}},
             tick_label(axis, v));
  }
  doc.close();
}

// Unfilled so that it can be drawn after the grid and trace, over points clamped onto its edges.
void draw_frame_box(SvgDocument& doc, const Frame& frame) {
  doc.empty("rect", {{"class", "frame"},
                     {"fill", "none"},
                     {"stroke", "black"},
                     {"x", svg_number(frame.left)},
                     {"y", svg_number(frame.top)},
                     {"width", svg_number(frame.width)},
                     {"height", svg_number(frame.height)}});
}

void draw_title(SvgDocument& doc, std::string_view title,
                std::string_view subtitle) {
  doc.text("text",
           {{"class", "title"},
            {"x", svg_number(kPlotWidth / 2)},
            {"y", svg_number(kTitleY)},
            {"text-anchor", "middle"},
            {"font-size", "17"},
            {"font-weight", "bold"}},
           title);
  if (subtitle.empty()) return;
  doc.text("text",
           {{"class", "subtitle"},
            {"x", svg_number(kPlotWidth / 2)},
            {"y", svg_number(kSubtitleY)},
            {"text-anchor", "middle"},
            {"fill", "#333333"}},
           subtitle);
}

void draw_x_title(SvgDocument& doc, const Frame& frame, double y,
                  std::string_view text) {
  doc.text("text",
           {{"class", "axis-label"},
            {"x", svg_number(frame.left + frame.width / 2)},
            {"y", svg_number(y)},
            {"text-anchor", "middle"}},
           text);
}

void draw_y_title(SvgDocument& doc, const Frame& frame, std::string_view text) {
  // The text turns a quarter back about its own anchor, reading bottom to top, centred on the
  // frame's height and left of the right-aligned tick labels.
  const std::string x = svg_number(frame.left - 62);
  const std::string y = svg_number(frame.top + frame.height / 2);
  doc.text("text",
           {{"class", "axis-label"},
            {"x", x},
            {"y", y},
            {"text-anchor", "middle"},
            {"transform", "rotate(-90 " + x + " " + y + ")"}},
           text);
}

void draw_legend_row(SvgDocument& doc, double y,
                     const std::vector<LegendEntry>& entries) {
  double total = 0;
  // Each entry takes 54 units plus its label: the 28-unit line, a 6-unit gap, the label and 20
  // before the next. Example: labels NS and EW measure 15 each, so the row is 138 wide and starts
  // 69 left of the centre.
  for (const LegendEntry& e : entries) total += 54 + text_width(e.label);
  double x = kPlotWidth / 2 - total / 2;
  doc.open("g", {{"class", "legend"}});
  for (const LegendEntry& e : entries) {
    draw_legend_line(doc, x, y, e);
    x += 54 + text_width(e.label);
  }
  doc.close();
}

void draw_note(SvgDocument& doc, double plot_height, std::string_view text) {
  doc.text("text",
           {{"class", "note"},
            {"x", svg_number(kLeft)},
            {"y", svg_number(plot_height - 12)},
            {"font-size", "11"},
            {"fill", "#666666"}},
           text);
}

void draw_frame_message(SvgDocument& doc, const Frame& frame,
                        std::string_view text) {
  doc.text("text",
           {{"class", "frame-message"},
            {"x", svg_number(frame.left + frame.width / 2)},
            {"y", svg_number(frame.top + frame.height / 2)},
            {"text-anchor", "middle"},
            {"dominant-baseline", "middle"},
            {"font-size", "13"},
            {"font-style", "italic"},
            {"fill", "#666666"}},
           text);
}

// Trailing zeros and a bare point are dropped only when a point is present, so that 100 keeps its
// zeros.
std::string short_number(double v, int decimals) {
  std::string s = fixed_number(v, decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.001 at 2 decimals trims to -0, which is written as 0.
  if (s == "-0") s = "0";
  return s;
}

// Takes decimals from the value's decade so about `digits` significant digits remain, within 0..6.
// Example: 123.4 at 4 digits has decade 2 and gets 1 decimal; 12345 gets 0; 1e-9 is capped at 6
// and prints as 0.
std::string significant_number(double v, int digits) {
  const double size = std::abs(v);
  const int decade =
      size > 0 ? static_cast<int>(std::floor(std::log10(size))) : 0;
  return short_number(v, std::clamp(digits - 1 - decade, 0, 6));
}

}  // namespace smproc::tools
