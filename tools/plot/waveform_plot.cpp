// The waveform plot (see plots.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "plot/axis.h"
#include "plot/plot_canvas.h"
#include "plot/plots.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

// Frame k's top is 80 + 220·k, giving 80, 300 and 520; the third frame spans 520 to 710 within the
// 790-pixel height.
constexpr double kHeight = 790;
constexpr double kLegendY = 65;
constexpr double kFrameTop = 80;
constexpr double kFrameHeight = 190;
constexpr double kFrameGap = 30;
constexpr double kWaveMargin = 0.05;  // room above and below a waveform

struct TracePeak {
  std::size_t index;
  double value;
};

// The sample of largest absolute value (the first of equals), if any is
// finite.
std::optional<TracePeak> find_peak(const std::vector<double>& ys) {
  std::optional<TracePeak> peak;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    if (std::isfinite(ys[i]) &&
        (!peak || std::abs(ys[i]) > std::abs(peak->value))) {
      peak = TracePeak{i, ys[i]};
    }
  }
  return peak;
}

void draw_peak(SvgDocument& doc, const Frame& frame, const Axis& t_axis,
               const Axis& y_axis, double t, double value,
               const std::string& unit, std::size_t k) {
  // The label goes on the side facing the frame's centre. In the left half it starts 8 px right of
  // the point; otherwise it ends 8 px left of it. Its baseline is clamped between top + 13 and
  // bottom − 4, so it stays inside the frame.
  const double x = frame.x_at(t_axis, t);
  const double y = frame.y_at(y_axis, value);
  const bool left_half = x < frame.left + frame.width / 2;
  const std::string label = "peak " + significant_number(value, 4) +
                            (unit.empty() ? "" : " " + unit) + " at " +
                            short_number(t, 2) + " s";
  // The exact value and time are also kept as attributes, the time with three decimals against the
  // label's two.
  doc.open("g", {{"class", "peak"},
                 {"data-value", significant_number(value, 4)},
                 {"data-time", short_number(t, 3)}});
  doc.empty("circle", {{"cx", svg_number(x)},
                       {"cy", svg_number(y)},
                       {"r", "3.5"},
                       {"fill", std::string(component_style(k).color)},
                       {"stroke", "black"},
                       {"stroke-width", "0.8"}});
  doc.text(
      "text",
      {{"class", "peak-label"},
       {"x", svg_number(left_half ? x + 8 : x - 8)},
       {"y", svg_number(std::clamp(y + 4, frame.top + 13, frame.bottom() - 4))},
       {"text-anchor", left_half ? "start" : "end"},
       {"font-size", "12"},
       {"stroke", "white"},
       {"stroke-width", "3"},
       {"paint-order", "stroke"}},
      label);
  doc.close();
}

}  // namespace

std::string render_waveform_svg(const ComponentTable& table,
                                const PlotOptions& options) {
  // Times are shifted by t0 before the axis range is taken, so the axis shows the shifted times.
  std::vector<double> times = table.x;
  for (double& t : times) t += options.t0;
  double t_lo = std::numeric_limits<double>::infinity();
  double t_hi = -t_lo;
  for (double t : times) {
    t_lo = std::min(t_lo, t);
    t_hi = std::max(t_hi, t);
  }
  const Axis t_axis = make_linear_axis(t_lo, t_hi, 0);

  // Each component's range covers finite samples only. A component with none keeps lo = +∞ > hi =
  // −∞, which later selects a default −1..1 axis.
  std::array<double, 3> lo{}, hi{};
  for (std::size_t k = 0; k < 3; ++k) {
    lo[k] = std::numeric_limits<double>::infinity();
    hi[k] = -lo[k];
    for (double v : table.y[k]) {
      if (!std::isfinite(v)) continue;
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  }
  if (options.same_scale) {
    const double all_lo = std::min({lo[0], lo[1], lo[2]});
    const double all_hi = std::max({hi[0], hi[1], hi[2]});
    // One scale, centred on zero, so that equal motions look equal.
    const double reach = std::max(std::abs(all_lo), std::abs(all_hi));
    lo.fill(std::isfinite(reach) ? -reach : all_lo);
    hi.fill(std::isfinite(reach) ? reach : all_hi);
  }

  const PlotTitles titles = make_titles(options, "Waveforms");
  const std::string unit = values_unit(options);
  SvgDocument doc(kPlotWidth, kHeight, titles.title);
  // White background behind everything drawn later.
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, titles.title, titles.subtitle);

  std::vector<LegendEntry> legend;
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    legend.push_back(
        {component_label(options, k), {component_style(k).color, ""}, 1.5});
  }
  draw_legend_row(doc, kLegendY, legend);

  // Declared outside the loop so the x title after it is placed under the last panel's frame.
  Frame frame{};
  bool skipped = false;
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    frame = standard_frame(
        kFrameTop + static_cast<double>(k) * (kFrameHeight + kFrameGap),
        kFrameHeight);
    const Axis y_axis = lo[k] > hi[k]
                            ? make_linear_axis(-1, 1, 0)
                            : make_linear_axis(lo[k], hi[k], kWaveMargin);
    doc.open("g", {{"class", "panel"},
                   {"data-component", std::string(kComponentNames[k])}});
    // The last argument is true only for the bottom panel.
    draw_x_axis(doc, frame, t_axis, k + 1 == kComponentNames.size());
    draw_y_axis(doc, frame, y_axis);
    // A missing component still gets its axes, box and title, but a message replaces the trace and
    // peak.
    if (component_missing(options, k)) {
      draw_frame_message(doc, frame, kMissingComponentText);
    } else {
      // Waveforms are drawn solid: in a frame of their own the colour and
      // the label tell them apart, and dashes would blur the oscillations.
      draw_path(doc, "trace", kComponentNames[k],
                {component_style(k).color, ""}, 1, 1,
                trace_path(frame, t_axis, y_axis, times, table.y[k], &skipped));
      // `times[peak->index]` assumes `table.y[k]` has no more samples than `table.x`.
      if (const auto peak = find_peak(table.y[k])) {
        draw_peak(doc, frame, t_axis, y_axis, times[peak->index], peak->value,
                  unit, k);
      }
    }
    draw_frame_box(doc, frame);
    draw_y_title(doc, frame,
                 std::string(kComponentNames[k]) +
                     (unit.empty() ? "" : " (" + unit + ")"));
    doc.close();
  }
  // The title changes when t0 is non-zero, since the axis then counts from the record's first
  // sample.
  draw_x_title(
      doc, frame, frame.bottom() + 45,
      options.t0 != 0 ? "Time from the record's first sample (s)" : "Time (s)");
  return doc.finish();
}

}  // namespace smproc::tools
