/*
 * Draws the spectrum and waveform plots as SVG text. Each plot takes its axis ranges from the
 * data, and Frame turns values into pixels through axis_fraction. Each component is drawn as a
 * path trace, and points that cannot be shown break the line and raise one skipped flag that all
 * traces of a plot share. Elements are emitted in painting order, so grid and axes come first,
 * then the traces, then the frame box on top. Titles, the legend and, when anything was skipped, a
 * note at the foot finish the picture.
 */
#include "plot/plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/axis.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

constexpr std::array<std::string_view, 3> kNames = {"NS", "EW", "UD"};
constexpr std::array<std::string_view, 3> kColors = {"#1f77b4", "#d62728",
                                                     "#2ca02c"};
constexpr double kWidth = 900;
constexpr double kLeft = 90;    // left edge of the frames
constexpr double kRight = 30;   // margin right of the frames
constexpr double kTitleY = 30;  // baseline of the title
constexpr double kTickLength = 6;
constexpr double kMinorTickLength = 3;
constexpr double kWaveMargin = 0.05;  // room above and below a waveform

struct Frame {
  double left, top, width, height;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Fraction 0 lies at the left edge and 1 at the right.
  double x_at(const Axis& axis, double v) const {
    return left + axis_fraction(axis, v) * width;
  }
  // SVG y grows downward, so fraction 0 maps to the bottom. For example, with top 60 and height
  // 470, fraction 0.5 gives 530 - 235 = 295.
  double y_at(const Axis& axis, double v) const {
    return bottom() - axis_fraction(axis, v) * height;
  }
};

struct Point {
  double x, y;
};

// Keeps, of each run of points in one pixel column, the first, the lowest,
// the highest and the last, in their order: the line drawn is the same.
std::vector<Point> thin(const std::vector<Point>& points) {
  // Runs are consecutive points sharing floor(x); a column reached again later starts a new run.
  // Sorting the four indices restores the points' order, and unique drops repeats when one point
  // is both first and lowest, say. For example, 100 points in one column become at most 4.
  std::vector<Point> kept;
  std::size_t i = 0;
  while (i < points.size()) {
    const double column = std::floor(points[i].x);
    std::size_t j = i, low = i, high = i;
    for (; j < points.size() && std::floor(points[j].x) == column; ++j) {
      if (points[j].y < points[low].y) low = j;
      if (points[j].y > points[high].y) high = j;
    }
    std::array<std::size_t, 4> picks = {i, low, high, j - 1};
    std::sort(picks.begin(), picks.end());
    const auto end = std::unique(picks.begin(), picks.end());
    for (auto p = picks.begin(); p != end; ++p) kept.push_back(points[*p]);
    i = j;
  }
  return kept;
}

// Each run starts with M and continues with L, so nothing joins two runs across a gap. An empty
// run adds nothing.
void append_run(std::string* d, const std::vector<Point>& run) {
  const std::vector<Point> kept = thin(run);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    *d += i == 0 ? 'M' : 'L';
    *d += svg_number(kept[i].x) + "," + svg_number(kept[i].y);
  }
}

// A log axis also needs values above zero.
bool shown(const Axis& axis, double v) {
  return std::isfinite(v) && (!axis.log || v > 0);
}

// The trace of one component as path data; points that cannot be shown
// break it. Sets *skipped when any point was left out.
std::string trace_path(const Frame& frame, const Axis& x_axis,
                       const Axis& y_axis, const std::vector<double>& xs,
                       const std::vector<double>& ys, bool* skipped) {
  std::string d;
  std::vector<Point> run;
  // ys is indexed by the positions of xs, so it must hold at least as many values.
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (shown(x_axis, xs[i]) && shown(y_axis, ys[i])) {
      run.push_back({frame.x_at(x_axis, xs[i]), frame.y_at(y_axis, ys[i])});
      continue;
    }
    *skipped = true;
    append_run(&d, run);
    run.clear();
  }
  append_run(&d, run);
  return d;
}

void draw_trace(SvgDocument& doc, const Frame& frame, const Axis& x_axis,
                const Axis& y_axis, const ComponentTable& table, std::size_t k,
                bool* skipped) {
  doc.empty(
      "path",
      {{"class", "trace"},
       {"data-component", std::string(kNames[k])},
       {"fill", "none"},
       {"stroke", std::string(kColors[k])},
       {"stroke-width", "1"},
       {"stroke-linejoin", "round"},
       {"d", trace_path(frame, x_axis, y_axis, table.x, table.y[k], skipped)}});
}

// Minor values get short ticks below the frame. Labeled values get a grey grid line across the
// frame, a longer tick and, when labels is true, a centred label 14 px below the tick.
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
                       {"stroke", "#dddddd"},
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

// Labels are right-aligned 4 px left of the tick. The +4 on y lowers the baseline to sit about
// level with the tick.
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
                       {"stroke", "#dddddd"},
                       {"x1", svg_number(frame.left)},
                       {"x2", svg_number(frame.right())},
                       {"y1", y},
                       {"y2", y}});
    doc.empty("line", {{"x1", svg_number(frame.left - kTickLength)},
                       {"x2", svg_number(frame.left)},
                       {"y1", y},
                       {"y2", y}});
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

void draw_frame_box(SvgDocument& doc, const Frame& frame) {
  doc.empty("rect", {{"class", "frame"},
                     {"fill", "none"},
                     {"stroke", "black"},
                     {"x", svg_number(frame.left)},
                     {"y", svg_number(frame.top)},
                     {"width", svg_number(frame.width)},
                     {"height", svg_number(frame.height)}});
}

// The title is centred on the full picture width (kWidth / 2), not on the frame.
void draw_title(SvgDocument& doc, std::string_view title) {
  doc.text("text",
           {{"class", "title"},
            {"x", svg_number(kWidth / 2)},
            {"y", svg_number(kTitleY)},
            {"text-anchor", "middle"},
            {"font-size", "17"},
            {"font-weight", "bold"}},
           title);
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

// The text sits 62 px left of the frame. It is rotated -90° about its own anchor point, so it
// reads bottom to top, centred on the frame's height.
void draw_y_title(SvgDocument& doc, const Frame& frame, std::string_view text) {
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

// A small grey note at the foot of a picture of the given height, level
// with the left edge of the frame.
void draw_note(SvgDocument& doc, const Frame& frame, double height,
               std::string_view text) {
  doc.text("text",
           {{"class", "note"},
            {"x", svg_number(frame.left)},
            {"y", svg_number(height - 12)},
            {"font-size", "11"},
            {"fill", "#666666"}},
           text);
}

// One legend entry: a short line in the component's colour and its name.
void draw_legend_entry(SvgDocument& doc, double x, double y, std::size_t k,
                       std::string_view label) {
  doc.empty("line", {{"x1", svg_number(x)},
                     {"x2", svg_number(x + 24)},
                     {"y1", svg_number(y)},
                     {"y2", svg_number(y)},
                     {"stroke", std::string(kColors[k])},
                     {"stroke-width", "2"}});
  doc.text("text", {{"x", svg_number(x + 30)}, {"y", svg_number(y + 4)}},
           label);
}

// The range starts as lo = +inf and hi = -inf, so the first add sets both, and empty() holds until
// then.
struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();

  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return lo > hi; }
};

// For example, "gal" with "·s" gives " (gal·s)", an empty unit with "·s" gives " (record unit·s)",
// and an empty unit with no times gives "".
std::string unit_suffix(const std::string& unit, std::string_view times) {
  if (unit.empty()) return std::string(times.empty() ? "" : " (record unit·s)");
  return " (" + unit + std::string(times) + ")";
}

}  // namespace

std::string render_spectrum_svg(const ComponentTable& table,
                                const PlotOptions& options) {
  // Only frequencies above zero enter the ranges. A row with x <= 0 adds none of its amplitudes,
  // and only positive, finite amplitudes count. Each component's y is read at the same index as x.
  Range x_range, y_range;
  for (std::size_t i = 0; i < table.x.size(); ++i) {
    if (!(table.x[i] > 0)) continue;
    x_range.add(table.x[i]);
    for (const auto& ys : table.y) {
      if (ys[i] > 0 && std::isfinite(ys[i])) y_range.add(ys[i]);
    }
  }
  // With nothing to show, either axis falls back to 1..10 so the frame still draws.
  const Axis x_axis = x_range.empty() ? make_log_axis(1, 10)
                                      : make_log_axis(x_range.lo, x_range.hi);
  const Axis y_axis = y_range.empty() ? make_log_axis(1, 10)
                                      : make_log_axis(y_range.lo, y_range.hi);

  constexpr double kHeight = 600;
  // The frame is 780 px wide (900 - 90 - 30) and 470 px high from y = 60, inside a 600 px picture,
  // leaving room below for tick labels and the axis title at bottom + 45.
  const Frame frame{kLeft, 60, kWidth - kLeft - kRight, 470};
  const std::string title = options.title.empty()
                                ? "Fourier amplitude spectra: " + options.source
                                : options.title;
  SvgDocument doc(kWidth, kHeight, title);
  // A white rectangle is emitted first so it lies under everything else.
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, title);
  draw_x_axis(doc, frame, x_axis, true);
  draw_y_axis(doc, frame, y_axis);
  bool skipped = false;
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    draw_trace(doc, frame, x_axis, y_axis, table, k, &skipped);
  }
  draw_frame_box(doc, frame);
  draw_x_title(doc, frame, frame.bottom() + 45, "Frequency (Hz)");
  draw_y_title(doc, frame,
               "Fourier amplitude" + unit_suffix(options.unit, "·s"));

  doc.open("g", {{"class", "legend"}});
  // The legend box sits in the frame's top-right corner, 90 × 70 px, with entries 19 px apart
  // starting 26 px below the frame top.
  const double lx = frame.right() - 90;
  doc.empty("rect", {{"x", svg_number(lx - 10)},
                     {"y", svg_number(frame.top + 10)},
                     {"width", "90"},
                     {"height", "70"},
                     {"fill", "white"},
                     {"stroke", "#999999"}});
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    draw_legend_entry(doc, lx, frame.top + 26 + 19 * static_cast<double>(k), k,
                      kNames[k]);
  }
  doc.close();
  // The note appears only when some trace was broken by an unshown point.
  if (skipped) {
    draw_note(doc, frame, kHeight,
              "Zero amplitudes are not shown on the log axis.");
  }
  return doc.finish();
}

std::string render_waveform_svg(const ComponentTable& table,
                                const PlotOptions& options) {
  Range t_range;
  for (double t : table.x) t_range.add(t);
  // The time axis is shared by all three panels, with no margin added.
  const Axis t_axis = make_linear_axis(t_range.lo, t_range.hi, 0);

  constexpr double kHeight = 780;
  // The panel tops fall at 80, 300 and 520, and the last bottom at 710. The time title then sits
  // at 755, inside the 780 px picture.
  constexpr double kFrameTop = 80, kFrameHeight = 190, kFrameGap = 30;
  const std::string title =
      options.title.empty() ? "Waveforms: " + options.source : options.title;
  SvgDocument doc(kWidth, kHeight, title);
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, title);

  doc.open("g", {{"class", "legend"}});
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    draw_legend_entry(doc, kWidth / 2 - 120 + 90 * static_cast<double>(k), 55,
                      k, kNames[k]);
  }
  doc.close();

  Frame frame{};
  bool skipped = false;
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    frame = Frame{
        kLeft, kFrameTop + static_cast<double>(k) * (kFrameHeight + kFrameGap),
        kWidth - kLeft - kRight, kFrameHeight};
    Range y_range;
    for (double v : table.y[k]) {
      if (std::isfinite(v)) y_range.add(v);
    }
    // Each component gets its own vertical scale with 5% room. A component with no finite value
    // gets -1..1.
    const Axis y_axis =
        y_range.empty() ? make_linear_axis(-1, 1, 0)
                        : make_linear_axis(y_range.lo, y_range.hi, kWaveMargin);
    doc.open("g",
             {{"class", "panel"}, {"data-component", std::string(kNames[k])}});
    // Only the bottom panel labels its time ticks; the panels above share the same grid without
    // labels.
    draw_x_axis(doc, frame, t_axis, k + 1 == kNames.size());
    draw_y_axis(doc, frame, y_axis);
    draw_trace(doc, frame, t_axis, y_axis, table, k, &skipped);
    draw_frame_box(doc, frame);
    draw_y_title(doc, frame,
                 std::string(kNames[k]) + unit_suffix(options.unit, ""));
    doc.close();
  }
  // After the loop, frame holds the bottom panel, so the time title goes under it.
  draw_x_title(doc, frame, frame.bottom() + 45, "Time (s)");
  if (skipped) {
    draw_note(doc, frame, kHeight,
              "Values too wide for their field (asterisks) are not shown.");
  }
  return doc.finish();
}

}  // namespace smproc::tools
