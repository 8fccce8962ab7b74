// The Fourier amplitude spectrum plot (see plots.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/axis.h"
#include "plot/plot_canvas.h"
#include "plot/plots.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

// Layout in SVG units: one frame of 460, or three panels of 190 separated by 16.
constexpr double kFrameTop = 80;
constexpr double kLegendY = 65;
constexpr double kSingleHeight = 460;
constexpr double kPanelHeight = 190;
constexpr double kPanelGap = 16;
constexpr double kBelowFrames = 75;  // tick labels, axis title and a note
constexpr std::string_view kMarkerColor = "#555555";
constexpr double kRawOpacity = 0.2;  // the raw spectra under smoothed ones

struct ValueRange {
  // lo starts at +infinity and hi at -infinity, so empty() holds until the first add; unlike
  // PositiveRange it accepts any value, leaving the filtering to callers.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();

  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return lo > hi; }
};

// The corners within the spectrum (up to the folding frequency).
std::vector<double> corners_shown(const PlotOptions& options, double folding) {
  // Corners at or below zero, and those above the folding frequency, are dropped; the rest keep
  // their order.
  std::vector<double> shown;
  if (!options.corners) return shown;
  for (double c : *options.corners) {
    if (c > 0 && c <= folding) shown.push_back(c);
  }
  return shown;
}

// Room left of the lowest corner, to show the cut: the axis starts at the
// 1-2-5 step below it.
constexpr double kCornerRoom = 0.9;

// The range gathers every positive frequency where some component's amplitude is positive and
// finite, the folding frequency, the shown corners and 0.9 × the first of them. Example:
// amplitudes from 0.2 Hz, corners 0.1, 0.2, 20, 25, folding 50: the range is 0.09-50, and the
// fitted axis starts on the 1-2-5 step below 0.09.
Axis frequency_axis(const ComponentTable& table, const PlotOptions& options,
                    double folding) {
  ValueRange range;
  for (std::size_t i = 0; i < table.x.size(); ++i) {
    // A zero frequency, such as a first row at 0 Hz, cannot lie on a log axis and is skipped.
    if (!(table.x[i] > 0)) continue;
    for (const auto& ys : table.y) {
      if (ys[i] > 0 && std::isfinite(ys[i])) {
        range.add(table.x[i]);
        // One positive amplitude in any component is enough to include this frequency.
        break;
      }
    }
  }
  if (folding > 0) range.add(folding);
  const std::vector<double> corners = corners_shown(options, folding);
  if (!corners.empty()) {
    range.add(corners.front() * kCornerRoom);
    for (double c : corners) range.add(c);
  }
  // With nothing to fit, the axis falls back to 1-10 Hz.
  return range.empty() ? make_fitted_log_axis(1, 10)
                       : make_fitted_log_axis(range.lo, range.hi);
}

// The smoothed amplitudes join the raw ones so both sets of curves fit; the axis spans at most
// kSpectrumDecades below the largest value, and anything lower is reported by the note.
Axis amplitude_axis(const ComponentTable& table,
                    const SmoothedSpectra* smoothed) {
  ValueRange range;
  auto add_all = [&range](const ComponentTable& t) {
    for (std::size_t i = 0; i < t.x.size(); ++i) {
      // Amplitudes at zero or negative frequencies are ignored, matching frequency_axis.
      if (!(t.x[i] > 0)) continue;
      for (const auto& ys : t.y) {
        if (ys[i] > 0 && std::isfinite(ys[i])) range.add(ys[i]);
      }
    }
  };
  add_all(table);
  if (smoothed) add_all(smoothed->table);
  return range.empty() ? make_log_axis(1, 10)
                       : make_log_axis(range.lo, range.hi, kSpectrumDecades);
}

// Takes x already in pixels; callers decide whether the frequency is on the axis.
void draw_vertical(SvgDocument& doc, const Frame& frame, double x,
                   std::string_view kind, double frequency,
                   std::string_view dash) {
  const std::string xs = svg_number(x);
  doc.empty("line", {{"class", "marker"},
                     {"data-kind", std::string(kind)},
                     {"data-frequency", short_number(frequency, 4)},
                     {"x1", xs},
                     {"x2", xs},
                     {"y1", svg_number(frame.top)},
                     {"y2", svg_number(frame.bottom())},
                     {"stroke", std::string(kMarkerColor)},
                     {"stroke-dasharray", std::string(dash)}});
}

// The white stroke is painted under the fill (paint-order), keeping the label readable over lines
// and shading.
void draw_marker_label(SvgDocument& doc, double x, double y,
                       std::string_view anchor, std::string_view text) {
  doc.text("text",
           {{"class", "marker-label"},
            {"x", svg_number(x)},
            {"y", svg_number(y)},
            {"text-anchor", std::string(anchor)},
            {"font-size", "11"},
            {"fill", std::string(kMarkerColor)},
            {"stroke", "white"},
            {"stroke-width", "3"},
            {"paint-order", "stroke"}},
           text);
}

// The filter's tapers shaded, its corners and the folding frequency as
// vertical lines; labelled when `labels`.
void draw_markers(SvgDocument& doc, const Frame& frame, const Axis& x_axis,
                  const PlotOptions& options, double folding, bool labels) {
  doc.open("g", {{"class", "markers"}});
  if (options.corners) {
    const Corners& c = *options.corners;
    // The corners hold two tapers, c[0]-c[1] at the low end and c[2]-c[3] at the high end; each is
    // shaded between the axis start and the folding frequency. Example: axis from 0.05, corners
    // 0.1, 0.2, 20, 25, folding 22: the shaded spans are 0.1-0.2 and 20-22.
    for (std::size_t band = 0; band < 2; ++band) {
      const double from = std::max(c[2 * band], x_axis.lo);
      const double to = std::min(c[2 * band + 1], folding);
      // A taper wholly below the axis or above the folding frequency is not shaded.
      if (!(from < to)) continue;
      const double x1 = frame.x_at(x_axis, from);
      const double x2 = frame.x_at(x_axis, to);
      doc.empty("rect", {{"class", "taper"},
                         {"x", svg_number(x1)},
                         {"y", svg_number(frame.top)},
                         {"width", svg_number(x2 - x1)},
                         {"height", svg_number(frame.height)},
                         {"fill", "#000000"},
                         {"fill-opacity", "0.06"}});
      // The label gives the taper's own corners even when its shading was clipped.
      if (labels) {
        draw_marker_label(doc, (x1 + x2) / 2, frame.top + 14, "middle",
                          short_number(c[2 * band]) + "–" +
                              short_number(c[2 * band + 1]) + " Hz");
      }
    }
    for (double f : corners_shown(options, folding)) {
      // corners_shown has already dropped the corners above the folding frequency; this skips
      // those left of the axis start.
      if (f >= x_axis.lo) {
        draw_vertical(doc, frame, frame.x_at(x_axis, f), "corner", f, "3 3");
      }
    }
  }
  // A folding frequency of 0 (an empty table) gets no marker.
  if (folding > 0) {
    const double x = frame.x_at(x_axis, folding);
    draw_vertical(doc, frame, x, "folding", folding, "8 4");
    if (labels) {
      // The rotated label reads upward, 4 units left of the folding line, and ends near the
      // frame's top.
      const std::string xs = svg_number(x - 4);
      const std::string ys = svg_number(frame.top + 6);
      doc.text("text",
               {{"class", "marker-label"},
                {"x", xs},
                {"y", ys},
                {"text-anchor", "end"},
                {"font-size", "11"},
                {"fill", std::string(kMarkerColor)},
                {"transform", "rotate(-90 " + xs + " " + ys + ")"}},
               "folding " + short_number(folding) + " Hz");
    }
  }
  doc.close();
}

// The plot's frames and its height: one frame, or one per component.
struct SpectrumLayout {
  std::size_t frames;
  double frame_height;
  double frames_bottom;
  double height;

  // Frame f's top is 80 + f × (frame_height + 16); in panels, f = 1 starts at 286 and f = 2 at
  // 492.
  Frame frame(std::size_t f) const {
    return standard_frame(
        kFrameTop + static_cast<double>(f) * (frame_height + kPanelGap),
        frame_height);
  }
};

// One frame: frames_bottom 80 + 460 = 540, height 615. Panels: 80 + 3 × 190 + 2 × 16 = 682, height
// 757.
SpectrumLayout spectrum_layout(const PlotOptions& options) {
  SpectrumLayout layout{};
  layout.frames = options.panels ? 3 : 1;
  layout.frame_height = options.panels ? kPanelHeight : kSingleHeight;
  layout.frames_bottom =
      kFrameTop + static_cast<double>(layout.frames) * layout.frame_height +
      static_cast<double>(layout.frames - 1) * kPanelGap;
  layout.height = layout.frames_bottom + kBelowFrames;
  return layout;
}

// What the spectrum's traces leave to a note below the plot.
struct TraceMarks {
  bool skipped = false;  // zero amplitudes, not shown on the log axis
  bool below = false;    // amplitudes below the amplitude axis
};

struct SpectrumAxes {
  Axis frequency, amplitude;
};

// Component k's spectrum in `frame`: raw, or raw in a light tint under its
// smoothed one.
void draw_component_spectrum(SvgDocument& doc, const Frame& frame,
                             const SpectrumAxes& axes, std::size_t k,
                             const ComponentTable& table,
                             const SmoothedSpectra* smoothed,
                             const PlotOptions& options, TraceMarks* marks) {
  // Counts positive amplitudes under the axis's lower end; zeros belong to skipped instead.
  for (double v : table.y[k]) {
    marks->below = marks->below || (v > 0 && v < axes.amplitude.lo);
  }
  // Only the raw trace reports skipped values; the smoothed trace below uses a throwaway flag, so
  // its gaps never reach the note.
  const std::string d = trace_path(frame, axes.frequency, axes.amplitude,
                                   table.x, table.y[k], &marks->skipped);
  // Alone in its panel a trace needs no dashes to be told apart.
  const LineStyle style = options.panels
                              ? LineStyle{component_style(k).color, ""}
                              : component_style(k);
  if (!smoothed) {
    draw_path(doc, "trace", kComponentNames[k], style, 1.2, 1, d);
    return;
  }
  // The raw trace is drawn thin, undashed and faint so the smoothed one stands out over it.
  draw_path(doc, "trace raw", kComponentNames[k],
            {component_style(k).color, ""}, 0.8, kRawOpacity, d);
  bool ignored = false;
  draw_path(doc, "trace smoothed", kComponentNames[k], style, 2.2, 1,
            trace_path(frame, axes.frequency, axes.amplitude, smoothed->table.x,
                       smoothed->table.y[k], &ignored));
}

// Frame f: its markers, axes, traces, box and (in panels) its label.
void draw_spectrum_frame(SvgDocument& doc, const SpectrumLayout& layout,
                         std::size_t f, const SpectrumAxes& axes,
                         const ComponentTable& table,
                         const SmoothedSpectra* smoothed,
                         const PlotOptions& options, double folding,
                         TraceMarks* marks) {
  const Frame frame = layout.frame(f);
  doc.open("g", {{"class", "panel"},
                 {"data-component",
                  options.panels ? std::string(kComponentNames[f]) : "all"}});
  // Marker labels appear only in the first frame, so panels do not repeat them.
  draw_markers(doc, frame, axes.frequency, options, folding, f == 0);
  // True only for the lowest frame.
  draw_x_axis(doc, frame, axes.frequency, f + 1 == layout.frames);
  draw_y_axis(doc, frame, axes.amplitude);
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    // A missing component is never drawn; in panels each frame draws only its own component.
    if ((options.panels && k != f) || component_missing(options, k)) continue;
    draw_component_spectrum(doc, frame, axes, k, table, smoothed, options,
                            marks);
  }
  // In one frame a missing component is just left out and the legend marks it; in panels its frame
  // says why it is empty.
  if (options.panels && component_missing(options, f)) {
    draw_frame_message(doc, frame, kMissingComponentText);
  }
  draw_frame_box(doc, frame);
  if (options.panels) {
    doc.text("text",
             {{"class", "panel-label"},
              {"x", svg_number(frame.left + 8)},
              {"y", svg_number(frame.top + 18)},
              {"font-weight", "bold"}},
             kComponentNames[f]);
  }
  doc.close();
}

void draw_spectrum_axis_titles(SvgDocument& doc, const SpectrumLayout& layout,
                               const PlotOptions& options) {
  // A frame spanning every frame's height, so the y title is centered over all the panels.
  const Frame all = standard_frame(kFrameTop, layout.frames_bottom - kFrameTop);
  draw_x_title(doc, all, layout.frames_bottom + 45, "Frequency (Hz)");
  const std::string unit = fourier_unit(values_unit(options));
  draw_y_title(doc, all,
               "Fourier amplitude (" +
                   (unit.empty() ? std::string("record unit·s") : unit) + ")");
}

// The components in their styles (in one frame), and the smoothing.
void draw_spectrum_legend(SvgDocument& doc, const PlotOptions& options,
                          const SmoothedSpectra* smoothed) {
  std::vector<LegendEntry> legend;
  // Component entries appear only in the single frame, where colors and dashes distinguish the
  // traces; panels are told apart by their labels. With smoothing the entries take the smoothed
  // trace's width.
  if (!options.panels) {
    for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
      legend.push_back({component_label(options, k), component_style(k),
                        smoothed ? 2.2 : 1.5});
    }
  }
  if (smoothed) {
    legend.push_back({"raw (faint); heavy: Konno-Ohmachi b = " +
                          short_number(smoothed->bandwidth),
                      {"#bbbbbb", ""},
                      0.8});
  }
  // Panels without smoothing have no legend at all.
  if (!legend.empty()) draw_legend_row(doc, kLegendY, legend);
}

// What the traces could not show, said below the plot.
void draw_spectrum_note(SvgDocument& doc, const SpectrumLayout& layout,
                        const Axis& amplitude, const TraceMarks& marks) {
  std::string note;
  // Both cases can apply, joined into one note; nothing is drawn when neither does.
  if (marks.skipped) note = "Zero amplitudes are not shown on the log axis.";
  if (marks.below) {
    if (!note.empty()) note += " ";
    note += "Amplitudes below " + tick_label(amplitude, amplitude.lo) +
            " are drawn on the lower edge.";
  }
  if (!note.empty()) draw_note(doc, layout.height, note);
}

}  // namespace

std::string render_spectrum_svg(const ComponentTable& table,
                                const PlotOptions& options,
                                const SmoothedSpectra* smoothed) {
  // The last row's frequency is taken as the folding frequency; it is 0 only for an empty table,
  // which the header forbids.
  const double folding = table.x.empty() ? 0 : table.x.back();
  const SpectrumAxes axes{frequency_axis(table, options, folding),
                          amplitude_axis(table, smoothed)};
  const SpectrumLayout layout = spectrum_layout(options);

  const PlotTitles titles = make_titles(options, "Fourier amplitude spectra");
  SvgDocument doc(kPlotWidth, layout.height, titles.title);
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, titles.title, titles.subtitle);
  TraceMarks marks;
  // Each frame is drawn in turn, all of them adding to the same marks.
  for (std::size_t f = 0; f < layout.frames; ++f) {
    draw_spectrum_frame(doc, layout, f, axes, table, smoothed, options, folding,
                        &marks);
  }
  draw_spectrum_axis_titles(doc, layout, options);
  draw_spectrum_legend(doc, options, smoothed);
  draw_spectrum_note(doc, layout, axes.amplitude, marks);
  return doc.finish();
}

}  // namespace smproc::tools
