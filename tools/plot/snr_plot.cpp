/*
 * Draws the signal-to-noise figure: two stacked frames sharing one log frequency axis, the upper
 * one with signal and noise amplitudes per component, the lower one with their ratio, the
 * threshold, the usable band, the corners and the magnitude floor. render_snr_svg first feeds
 * every value into PositiveRange collectors to fit the two vertical axes, then writes each frame
 * as a <g class="panel"> group. Inside a group, shading and markers are written before the axes
 * and traces, so later elements paint over them. The subtitle and the foot note are built from the
 * summary alone.
 */
#include "plot/snr_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/axis.h"
#include "plot/plot_canvas.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

// Frame geometry in SVG units; the second frame starts kFrameTop + kFrameHeight + kFrameGap = 340
// down.
constexpr double kFrameTop = 80;
constexpr double kFrameHeight = 230;
constexpr double kFrameGap = 30;
constexpr std::string_view kMarkerColor = "#555555";
// Decades the amplitude frame and the ratio frame span at most.
constexpr int kAmplitudeDecades = 6;
constexpr int kRatioDecades = 5;

// The smallest and largest positive values of the vectors.
struct PositiveRange {
  double lo = std::numeric_limits<double>::infinity();
  double hi = 0;
  void add(const std::vector<double>& v) {
    for (double x : v) {
      if (!(x > 0) || !std::isfinite(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  Axis axis(int decades) const {
    // With nothing collected the axis falls back to the 1-10 decade.
    return hi > 0 ? make_log_axis(lo, hi, decades) : make_log_axis(1, 10);
  }
};

// Each frequency's signal over noise; where the noise is zero, negative or NaN the ratio is NaN,
// which PositiveRange skips. Requires n to be at least as long as s.
std::vector<double> ratio_of(const std::vector<double>& s,
                             const std::vector<double>& n) {
  std::vector<double> r(s.size());
  for (std::size_t k = 0; k < r.size(); ++k) {
    r[k] = n[k] > 0 ? s[k] / n[k] : std::numeric_limits<double>::quiet_NaN();
  }
  return r;
}

void draw_vertical(SvgDocument& doc, const Frame& frame, const Axis& x_axis,
                   double f, std::string_view kind, std::string_view dash) {
  // A frequency outside the axis gets no line at all, so a marker can never land outside the
  // frame.
  if (f < x_axis.lo || f > x_axis.hi) return;
  const std::string x = svg_number(frame.x_at(x_axis, f));
  doc.empty("line", {{"class", "marker"},
                     {"data-kind", std::string(kind)},
                     {"data-frequency", short_number(f, 4)},
                     {"x1", x},
                     {"x2", x},
                     {"y1", svg_number(frame.top)},
                     {"y2", svg_number(frame.bottom())},
                     {"stroke", std::string(kMarkerColor)},
                     {"stroke-dasharray", std::string(dash)}});
}

void draw_corners(SvgDocument& doc, const Frame& frame, const Axis& x_axis,
                  const quality::Corners& corners) {
  for (double f : corners) {
    draw_vertical(doc, frame, x_axis, f, "corner", "3 3");
  }
}

// The shading is clipped to the axis, while data-from and data-to keep the band's own edges: a
// band 0.05-30 Hz on an axis 0.1-20 Hz shades 0.1-20 but records 0.05 and 30.
void draw_band(SvgDocument& doc, const Frame& frame, const Axis& x_axis,
               const quality::Band& band) {
  const double from = std::max(band.low, x_axis.lo);
  const double to = std::min(band.high, x_axis.hi);
  // A band lying wholly outside the axis, or empty, draws nothing.
  if (!(from < to)) return;
  const double x1 = frame.x_at(x_axis, from);
  const double x2 = frame.x_at(x_axis, to);
  doc.empty("rect", {{"class", "band"},
                     {"data-from", short_number(band.low, 4)},
                     {"data-to", short_number(band.high, 4)},
                     {"x", svg_number(x1)},
                     {"y", svg_number(frame.top)},
                     {"width", svg_number(x2 - x1)},
                     {"height", svg_number(frame.height)},
                     {"fill", "#009e73"},
                     {"fill-opacity", "0.10"}});
}

// The threshold line spans the frame's full width; render_snr_svg adds the threshold to the ratio
// range so that the fitted axis includes it.
void draw_threshold(SvgDocument& doc, const Frame& frame, const Axis& y_axis,
                    double threshold) {
  const std::string y = svg_number(frame.y_at(y_axis, threshold));
  doc.empty("line", {{"class", "threshold"},
                     {"data-value", short_number(threshold, 3)},
                     {"x1", svg_number(frame.left)},
                     {"x2", svg_number(frame.right())},
                     {"y1", y},
                     {"y2", y},
                     {"stroke", "#000000"},
                     {"stroke-dasharray", "8 4"}});
}

std::string band_text(const std::optional<quality::Band>& b) {
  if (!b) return "no usable band";
  return "band " + significant_number(b->low, 3) + "–" +
         significant_number(b->high, 3) + " Hz";
}

// An empty qa string reads "passes"; otherwise qa is appended as it stands after "flags: ".
std::string subtitle_of(const quality::QualitySummary& s) {
  std::string t = "Signal-to-noise ratio; ";
  t += band_text(s.band);
  t += "; corners";
  for (double f : s.corners) {
    t += ' ';
    t += short_number(f, 4);
  }
  t += " Hz; ";
  t += s.qa.empty() ? "passes" : "flags: ";
  t += s.qa;
  return t;
}

std::string note_of(const quality::QualitySummary& s) {
  // The noise window runs from 0 to the onset and the signal window from the onset to
  // signal_end_s, both in seconds.
  std::string t = "Noise 0–" + short_number(s.onset_s, 2) + " s, signal " +
                  short_number(s.onset_s, 2) + "–" +
                  short_number(s.signal_end_s, 2) + " s";
  if (s.floor_hz) {
    t += "; magnitude floor " + significant_number(*s.floor_hz, 3) + " Hz";
  }
  // Each raised flag is listed by name with its reason, after the optional floor.
  for (const quality::FlagNote& n : s.flags) {
    t += "; " + std::string(quality::flag_name(n.flag)) + " (" + n.why + ")";
  }
  return t;
}

}  // namespace

std::string render_snr_svg(const quality::QualitySummary& s,
                           const PlotOptions& options) {
  const quality::WindowSpectra& sp = s.spectra;
  // The axis spans the first to the last frequency, so those two values set its ends; the header
  // requires at least two of them.
  const Axis x_axis =
      make_log_axis(sp.frequencies.front(), sp.frequencies.back());
  PositiveRange amplitudes;
  std::array<std::vector<double>, 3> ratios;
  PositiveRange ratio_range;
  // The threshold joins the ratio range so that its dashed line falls inside the fitted ratio
  // axis.
  ratio_range.add({s.snr_threshold});
  for (std::size_t c = 0; c < 3; ++c) {
    amplitudes.add(sp.signal[c]);
    amplitudes.add(sp.noise[c]);
    // The ratios are computed once here, feeding both the axis range and the traces drawn later.
    ratios[c] = ratio_of(sp.signal[c], sp.noise[c]);
    ratio_range.add(ratios[c]);
  }
  const Axis a_axis = amplitudes.axis(kAmplitudeDecades);
  const Axis r_axis = ratio_range.axis(kRatioDecades);

  // 80 + 2 × 230 + 30 + 110 = 680; the last 110 hold the lower frame's tick labels, the axis title
  // at +45, the legend row at +70 and the note.
  const double height = kFrameTop + 2 * kFrameHeight + kFrameGap + 110;
  const PlotTitles titles = make_titles(options, "Signal-to-noise ratio");
  SvgDocument doc(kPlotWidth, height, titles.title);
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, titles.title, subtitle_of(s));

  const Frame top = standard_frame(kFrameTop, kFrameHeight);
  const Frame bottom =
      standard_frame(kFrameTop + kFrameHeight + kFrameGap, kFrameHeight);
  bool skipped = false;

  doc.open("g", {{"class", "panel"}, {"data-kind", "spectra"}});
  draw_corners(doc, top, x_axis, s.corners);
  draw_x_axis(doc, top, x_axis, false);
  draw_y_axis(doc, top, a_axis);
  for (std::size_t c = 0; c < 3; ++c) {
    const LineStyle style = component_style(c);
    // Noise is drawn thin (width 1) at half opacity before the signal (width 2, opaque), so the
    // signal lies on top in the same style.
    draw_path(
        doc, "trace noise", kComponentNames[c], style, 1, 0.5,
        trace_path(top, x_axis, a_axis, sp.frequencies, sp.noise[c], &skipped));
    draw_path(doc, "trace signal", kComponentNames[c], style, 2, 1,
              trace_path(top, x_axis, a_axis, sp.frequencies, sp.signal[c],
                         &skipped));
  }
  draw_frame_box(doc, top);
  draw_y_title(doc, top, "Smoothed amplitude");
  doc.close();

  doc.open("g", {{"class", "panel"}, {"data-kind", "ratio"}});
  // The band shading and the markers come before the traces, so the ratio curves are painted over
  // them.
  if (s.band) draw_band(doc, bottom, x_axis, *s.band);
  draw_corners(doc, bottom, x_axis, s.corners);
  if (s.floor_hz)
    draw_vertical(doc, bottom, x_axis, *s.floor_hz, "floor", "1 3");
  // Unlike the top frame's call, this one passes true; it is the frame the shared x title is
  // placed beneath.
  draw_x_axis(doc, bottom, x_axis, true);
  draw_y_axis(doc, bottom, r_axis);
  draw_threshold(doc, bottom, r_axis, s.snr_threshold);
  for (std::size_t c = 0; c < 3; ++c) {
    draw_path(doc, "trace ratio", kComponentNames[c], component_style(c), 2, 1,
              trace_path(bottom, x_axis, r_axis, sp.frequencies, ratios[c],
                         &skipped));
  }
  draw_frame_box(doc, bottom);
  draw_y_title(doc, bottom, "Signal / noise");
  doc.close();

  draw_x_title(doc, bottom, bottom.bottom() + 45, "Frequency (Hz)");
  std::vector<LegendEntry> legend;
  for (std::size_t c = 0; c < 3; ++c) {
    // component_label marks a component the source did not have as missing.
    legend.push_back({component_label(options, c), component_style(c)});
  }
  // An extra gray entry explains the thin noise lines, whose colors otherwise match the
  // components'.
  legend.push_back({"noise (thin)", {"#999999", ""}, 1});
  draw_legend_row(doc, bottom.bottom() + 70, legend);
  draw_note(doc, height, note_of(s));
  return doc.finish();
}

}  // namespace smproc::tools
