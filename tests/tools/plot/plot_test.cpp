// smplot: axes, reading smproc's CSV files, and the SVG it draws, checked
// as XML and, where Chromium is at hand, rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/record_description.h"
#include "plot/axis.h"
#include "plot/csv_table.h"
#include "plot/plots.h"
#include "support/child_process.h"
#include "tools/support/browser.h"
#include "tools/support/svg_checks.h"
#include "tools/support/xml_tree.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::find_elements;
using smproc::testing::parse_xml;
using smproc::testing::XmlElement;
using namespace smproc::testing;  // the SVG checks

// ---- Axes -----------------------------------------------------------------

TEST(AxisTest, LogAxisSpansWholeDecadesAroundTheDataLabellingEachOne) {
  // max_decades caps how many decades the axis keeps below its top when the data span more than
  // that.
  const struct {
    double min, max;
    int max_decades;
    double lo, hi;
    std::vector<std::string> labels;
  } cases[] = {
      {0.05, 50, 40, 0.01, 100, {"10⁻²", "10⁻¹", "1", "10", "10²"}},
      {0.001,
       1000,
       40,
       0.001,
       1000,
       {"10⁻³", "10⁻²", "10⁻¹", "1", "10", "10²", "10³"}},
      {0.3, 0.8, 40, 0.1, 1, {"10⁻¹", "1"}},
      // A single value still gets a decade.
      {1, 1, 40, 1, 10, {"1", "10"}},
      // Values on a decade are its ends, not the next decade's.
      {0.1, 25, 40, 0.1, 100, {"10⁻¹", "1", "10", "10²"}},
      // Every decade is labelled however many there are.
      {2e-6,
       3e5,
       40,
       1e-6,
       1e6,
       {"10⁻⁶", "10⁻⁵", "10⁻⁴", "10⁻³", "10⁻²", "10⁻¹", "1", "10", "10²", "10³",
        "10⁴", "10⁵", "10⁶"}},
      // A deep trough: only the top decades are kept.
      {1e-20,
       3,
       7,
       1e-6,
       10,
       {"10⁻⁶", "10⁻⁵", "10⁻⁴", "10⁻³", "10⁻²", "10⁻¹", "1", "10"}},
      {4e-9, 0.02, 3, 1e-4, 0.1, {"10⁻⁴", "10⁻³", "10⁻²", "10⁻¹"}},
      // Within the limit the limit changes nothing.
      {0.002, 20, 7, 0.001, 100, {"10⁻³", "10⁻²", "10⁻¹", "1", "10", "10²"}},
      {2e12, 5e13, 40, 1e12, 1e14, {"10¹²", "10¹³", "10¹⁴"}},
  };
  // The expected results show how the range is widened outward to whole powers of ten: 0.05..50
  // becomes 0.01..100. A single value gets one decade above it (1..10). With a cap, lo is raised
  // to hi/10^max_decades, so 1e-20..3 with 7 gives hi 10 and lo 1e-6, and 4e-9..0.02 with 3 gives
  // 0.1 and 1e-4.
  for (const auto& c : cases) {
    const Axis axis = make_log_axis(c.min, c.max, c.max_decades);
    // Exact equality: the computed decade ends must be the same doubles as the decimal literals,
    // such as 0.01 and 1e-6, not merely close to them.
    EXPECT_EQ(axis.lo, c.lo) << c.min;
    EXPECT_EQ(axis.hi, c.hi) << c.max;
    std::vector<std::string> labels;
    for (double v : axis.labeled) labels.push_back(tick_label(axis, v));
    EXPECT_EQ(labels, c.labels) << c.min << " " << c.max;
    // Minor ticks at 2..9 of each decade inside the axis, none outside.
    for (double v : axis.minor) {
      EXPECT_GT(v, axis.lo);
      EXPECT_LT(v, axis.hi);
    }
  }
}

// A fitted log axis ends on the 1-2-5 steps around the values, with its
// ends and the decades between labelled in plain numbers.
TEST(AxisTest, FittedLogAxisEndsOnOneTwoFiveStepsAroundTheData) {
  const struct {
    double min, max;
    double lo, hi;
    std::vector<std::string> labels;
  } cases[] = {
      {0.09, 50, 0.05, 50, {"0.05", "0.1", "1", "10", "50"}},
      {0.1038, 50, 0.1, 50, {"0.1", "1", "10", "50"}},
      {0.0061, 100, 0.005, 100, {"0.005", "0.01", "0.1", "1", "10", "100"}},
      {0.3, 0.8, 0.2, 1, {"0.2", "1"}},
      {2.5, 4, 2, 5, {"2", "5"}},
      // Ends on a step are kept; equal values get the next step.
      {1, 1, 1, 2, {"1", "2"}},
      {5, 5, 5, 10, {"5", "10"}},
      {0.2, 20, 0.2, 20, {"0.2", "1", "10", "20"}},
  };
  // The fitted axis rounds each end out to the nearest 1-2-5 step, so 0.09 goes down to 0.05 and
  // 0.0061 to 0.005. An end already on a step stays. Its labels are the two ends plus every whole
  // decade between them.
  for (const auto& c : cases) {
    const Axis axis = make_fitted_log_axis(c.min, c.max);
    // DOUBLE_EQ rather than exact equality, because a step end such as 0.05 or 0.005 comes out of
    // arithmetic and may differ from the literal in the last bit.
    EXPECT_DOUBLE_EQ(axis.lo, c.lo) << c.min;
    EXPECT_DOUBLE_EQ(axis.hi, c.hi) << c.max;
    std::vector<std::string> labels;
    for (double v : axis.labeled) labels.push_back(tick_label(axis, v));
    EXPECT_EQ(labels, c.labels) << c.min << " " << c.max;
    // As in the decade axis, minor ticks stay strictly inside. For 0.05..50 they are 0.06–0.09
    // (4), 0.2–0.9 (8), 2–9 (8) and 20–40 (3), 23 in all.
    for (double v : axis.minor) {
      EXPECT_GT(v, axis.lo);
      EXPECT_LT(v, axis.hi);
    }
  }
  // 0.05..50: minor ticks at 0.06..0.09, 0.2..0.9, 2..9, 20..40.
  EXPECT_EQ(make_fitted_log_axis(0.09, 50).minor.size(), 4u + 8 + 8 + 3);
}

// Exponent 0 gives "1" and exponent 1 gives plain "10". Every other exponent becomes superscript
// digits after 10, with a superscript minus for negatives, and three-digit exponents such as -307
// are written out in full.
TEST(AxisTest, PowerOfTenLabelsUseSuperscriptDigitsAndSign) {
  const struct {
    int k;
    const char* label;
  } cases[] = {{0, "1"},       {1, "10"},    {2, "10²"},      {-1, "10⁻¹"},
               {-10, "10⁻¹⁰"}, {23, "10²³"}, {-307, "10⁻³⁰⁷"}};
  for (const auto& c : cases) EXPECT_EQ(power_of_ten_label(c.k), c.label);
}

// Each side is padded by pad times the span: -3.2..7.9 has span 11.1, so 0.555 is added each way,
// giving -3.755..8.455. Zero spans still get a range (0,0 gives -1..1 and 5,5 gives 4.5..5.5). The
// labels carry as many decimals as their step needs: "-2" for steps of 2, "0.0" for 0.5, "0.0015"
// for 0.0005.
TEST(AxisTest, LinearAxisHasRoundTicksInsideThePaddedRange) {
  const struct {
    double min, max, pad;
    double lo, hi;
    std::vector<std::string> labels;
  } cases[] = {
      {0, 113.99, 0, 0, 113.99, {"0", "20", "40", "60", "80", "100"}},
      {-3.2, 7.9, 0.05, -3.755, 8.455, {"-2", "0", "2", "4", "6", "8"}},
      {-1.31, 1.13, 0.05, -1.432, 1.252, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      {0, 0, 0.05, -1, 1, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      {5, 5, 0.05, 4.5, 5.5, {"4.6", "4.8", "5.0", "5.2", "5.4"}},
      {0.0012,
       0.0031,
       0,
       0.0012,
       0.0031,
       {"0.0015", "0.0020", "0.0025", "0.0030"}},
  };
  for (const auto& c : cases) {
    const Axis axis = make_linear_axis(c.min, c.max, c.pad);
    // NEAR with 1e-12, because the padded ends come from multiplying and adding and need not be
    // exact decimals.
    EXPECT_NEAR(axis.lo, c.lo, 1e-12) << c.min;
    EXPECT_NEAR(axis.hi, c.hi, 1e-12) << c.max;
    std::vector<std::string> labels;
    for (double v : axis.labeled) labels.push_back(tick_label(axis, v));
    EXPECT_EQ(labels, c.labels) << c.min << " " << c.max;
  }
}

// ---- Reading the CSV files ------------------------------------------------

TEST(CsvTableTest, ReadsBothFilesAsSmprocWritesThem) {
  // Both inputs are written as smproc writes them: CRLF line ends, a trailing comma on every row,
  // leading spaces, and E notation for spectra. The header's "frequency(Hz)" first field is what
  // marks a spectrum file.
  ComponentTable table;
  std::string err;
  ASSERT_TRUE(parse_component_table(
      "amp3.csv",
      " frequency(Hz),  0.,  0.,  0.\r\n"
      "  0.0244,  0.1235E-01,  0.0000E+00,  0.5000E+00,\r\n"
      " 50.0000,  0.1000E+03,  0.2500E-09,  0.1000E+01,\r\n",
      TableKind::kSpectrum, &table, &err))
      << err;
  // Exact comparison, so each field must parse to the same double as its literal: "0.1235E-01" to
  // 0.01235 and "0.0000E+00" to 0.
  EXPECT_EQ(table.x, (std::vector<double>{0.0244, 50}));
  EXPECT_EQ(table.y[0], (std::vector<double>{0.01235, 100}));
  EXPECT_EQ(table.y[1], (std::vector<double>{0, 0.25e-9}));
  EXPECT_EQ(table.y[2], (std::vector<double>{0.5, 1}));

  // The same table is parsed into again. The two-row results below show that a parse replaces the
  // earlier contents rather than appending to them.
  ASSERT_TRUE(parse_component_table(
      "vel.csv",
      " time(s),NS,EW,UD\r\n"
      "   0.500,     -1.2345,      0.0000,     12.3456,\r\n"
      "   0.510,      3.0000,      1.0000,     -2.0000,\r\n",
      TableKind::kWaveform, &table, &err))
      << err;
  EXPECT_EQ(table.x, (std::vector<double>{0.5, 0.51}));
  EXPECT_EQ(table.y[0], (std::vector<double>{-1.2345, 3}));
  EXPECT_EQ(table.y[2], (std::vector<double>{12.3456, -2}));
}

// The plots read the files as the measures do: the same refusals, a value
// written as asterisks among them.
TEST(CsvTableTest, RefusesWhatIsNotSuchAFileNamingTheLine) {
  // Each case pairs a file kind with text that does not fit it and the exact message expected.
  const struct {
    TableKind kind;
    const char* text;
    const char* message;
  } cases[] = {
      {TableKind::kSpectrum,
       " time(s),NS,EW,UD\n   0.000,      1.0000,      0.0000,      0.0000,\n",
       "f.csv:1: this is a waveform file, not a spectrum file (amp3.csv)"},
      {TableKind::kWaveform, " frequency(Hz),  0.,  0.,  0.\n",
       "f.csv:1: this is a spectrum file (amp3.csv), not a waveform file"},
      {TableKind::kWaveform,
       " time(s),NS,EW,UD\n   0.500,     -1.2345,      0.0000,     12.3456,\n"
       "   0.510,************,      1.0000,     -2.0000,\n",
       "f.csv:3: column 2: a value too wide for its field (written as "
       "asterisks)"},
      {TableKind::kSpectrum, "",
       "f.csv: empty file, expected a spectrum file (amp3.csv)"},
  };
  for (const auto& c : cases) {
    ComponentTable table;
    std::string err;
    // A fresh table and error string for each case, so no message carries over from an earlier
    // one.
    EXPECT_FALSE(parse_component_table("f.csv", c.text, c.kind, &table, &err))
        << c.text;
    EXPECT_EQ(err, c.message);
  }
}

// ---- The SVG documents ----------------------------------------------------

PlotOptions named(const std::string& title, const std::string& unit,
                  const std::string& source) {
  // Sets only the title, unit and source; every other option keeps PlotOptions' default.
  PlotOptions options;
  options.title = title;
  options.unit = unit;
  options.source = source;
  return options;
}

// The frequencies run exactly from 0.05 to 50, so the fitted frequency axis keeps those ends. The
// amplitudes span 0.002..20, which puts the decade amplitude axis at 10⁻³..10².
ComponentTable small_spectrum() {
  ComponentTable t;
  t.x = {0.05, 0.5, 5, 50};
  t.y[0] = {0.002, 0.02, 20, 2};
  t.y[1] = {0.003, 0, 3, 0.3};  // a zero amplitude breaks the EW trace
  // UD is flat at 1, so its trace is a level line.
  t.y[2] = {1, 1, 1, 1};
  return t;
}

TEST(SpectrumPlotTest, LogLogAxesFitTheDataAndEachComponentIsOnePath) {
  // The title contains & and <, so it can only be read back unchanged if the SVG escapes it;
  // otherwise parse_svg would fail on it.
  const std::string svg = render_spectrum_svg(
      small_spectrum(), named("Spectra & <more>", "gal", "amp3.csv"));
  const XmlElement root = parse_svg(svg);
  ASSERT_EQ(
      find_elements(root, [](const XmlElement& e) { return e.name == "title"; })
          .front()
          ->text,
      "Spectra & <more>");

  const auto x_axes = with_class(root, "x-axis");
  const auto y_axes = with_class(root, "y-axis");
  ASSERT_EQ(x_axes.size(), 1u);
  ASSERT_EQ(y_axes.size(), 1u);
  // The frequency labels are plain 1-2-5 numbers ending on the data, while the amplitude labels
  // are whole decades in superscript form.
  EXPECT_EQ(tick_labels(*x_axes[0]),
            (std::vector<std::string>{"0.05", "0.1", "1", "10", "50"}));
  EXPECT_EQ(
      tick_labels(*y_axes[0]),
      (std::vector<std::string>{"10⁻³", "10⁻²", "10⁻¹", "1", "10", "10²"}));
  std::vector<std::string> axis_labels;
  for (const XmlElement* e : with_class(root, "axis-label"))
    axis_labels.push_back(e->text);
  // The amplitude label's unit, gal·s, is the Fourier unit of the gal given through named().
  EXPECT_EQ(axis_labels, (std::vector<std::string>{
                             "Frequency (Hz)", "Fourier amplitude (gal·s)"}));

  const auto frames = with_class(root, "frame");
  ASSERT_EQ(frames.size(), 1u);
  const Box frame = frame_of(*frames[0]);
  const auto traces = with_class(root, "trace");
  ASSERT_EQ(traces.size(), 3u);
  const ComponentTable t = small_spectrum();
  const char* names[] = {"NS", "EW", "UD"};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(traces[k]->attribute("data-component"), names[k]);
    const std::vector<Point> points = all_points(traces[k]->attribute("d"));
    // p walks the drawn points and skips rows whose amplitude is zero or below, since those cannot
    // be placed on a log axis. Because p must equal the point count after the loop, the trace has
    // no extra points.
    std::size_t p = 0;
    for (std::size_t i = 0; i < t.x.size(); ++i) {
      if (t.y[k][i] <= 0) continue;
      ASSERT_LT(p, points.size()) << names[k];
      // Horizontal position is the log fraction of the frequency between 0.05 and 50, scaled
      // across the frame width.
      EXPECT_NEAR(points[p].x,
                  frame.x + log_fraction(t.x[i], 0.05, 50) * frame.width, 0.01)
          << names[k] << " row " << i;
      // SVG y grows downward, so the fraction is measured up from the frame's bottom edge, with
      // 10⁻³ at the bottom and 10² at the top.
      EXPECT_NEAR(points[p].y,
                  frame.y + frame.height -
                      log_fraction(t.y[k][i], 0.001, 100) * frame.height,
                  0.01)
          << names[k] << " row " << i;
      ++p;
    }
    EXPECT_EQ(p, points.size()) << names[k];
  }
  // EW's zero at 0.5 Hz splits its path into two runs: 0.05 on its own, then 5 to 50. The plot
  // also carries exactly one note.
  EXPECT_EQ(subpaths(traces[1]->attribute("d")).size(), 2u);
  EXPECT_EQ(with_class(root, "note").size(), 1u);

  EXPECT_EQ(legend_labels(*with_class(root, "legend").front()),
            (std::vector<std::string>{"NS", "EW", "UD"}));
}

// The frequency axis follows where the spectra hold something, the corners
// (with a step of room below the lowest) and the folding frequency (the
// last row), with no empty decade below the data.
TEST(SpectrumPlotTest,
     FrequencyAxisFitsTheDataTheCornersAndTheFoldingFrequency) {
  // lo and hi are the first and last frequency tick labels expected for each spectrum and filter.
  const struct {
    std::vector<double> x, amplitude;
    std::optional<Corners> corners;
    std::string lo, hi;  // the axis's end labels
  } cases[] = {
      // Zeros (a high-pass) at the low end do not stretch the axis.
      {{0.006, 0.05, 0.2, 2, 50}, {0, 0, 1, 1, 1}, std::nullopt, "0.2", "50"},
      {{0.006, 0.05, 0.2, 2, 50}, {1, 1, 1, 1, 1}, std::nullopt, "0.005", "50"},
      // The same spectrum with its filter: the cut at 0.1 Hz is shown, a
      // step below it, and not the decade from 0.01 Hz.
      {{0.006, 0.05, 0.2, 2, 50},
       {0, 0, 1, 1, 1},
       Corners{0.1, 0.2, 20, 25},
       "0.05",
       "50"},
      // Corners and data from 0.5 Hz: the axis starts at 0.2 Hz.
      {{0.006, 0.5, 2, 50}, {0, 1, 1, 1}, Corners{0.5, 1, 20, 25}, "0.2", "50"},
      // A folding frequency of 5 Hz bounds the axis even with zeros near it.
      {{0.1, 1, 2, 5}, {1, 1, 0, 0}, std::nullopt, "0.1", "5"},
  };
  for (const auto& c : cases) {
    ComponentTable t;
    t.x = c.x;
    // All three components share the same amplitudes, so no single component decides the axis.
    for (auto& y : t.y) y = c.amplitude;
    PlotOptions options;
    options.corners = c.corners;
    const XmlElement root = parse_svg(render_spectrum_svg(t, options));
    const std::vector<std::string> labels =
        tick_labels(*with_class(root, "x-axis").front());
    ASSERT_FALSE(labels.empty());
    // The expected ends, traced: data from 0.006 gives 0.005, the 1-2-5 step below. Zeros up to
    // 0.05 move the start to 0.2. A 0.1 Hz cut puts it one step lower, at 0.05. In the last case
    // the last row, 5 Hz, sets the top even though the amplitudes there are zero.
    EXPECT_EQ(labels.front(), c.lo) << c.x.front();
    EXPECT_EQ(labels.back(), c.hi) << c.x.back();
  }
}

// fH2 at 80 Hz lies above the 50 Hz folding frequency, so it gets no marker of its own. The
// markers are the three corners in range plus the folding line.
TEST(SpectrumPlotTest, MarksTheCornersAndTheFoldingFrequencyWhereTheyAre) {
  PlotOptions options;
  options.corners = Corners{0.1, 0.2, 20, 80};  // fH2 beyond the folding
  const XmlElement root =
      parse_svg(render_spectrum_svg(small_spectrum(), options));
  const Box frame = frame_of(*with_class(root, "frame").front());
  std::vector<std::pair<std::string, double>> marks;
  for (const XmlElement* e : with_class(root, "marker")) {
    // Each marker's x1 must sit at the log position of its own data-frequency on the 0.05..50
    // axis.
    const double x = number(*e, "x1");
    EXPECT_NEAR(
        x,
        frame.x +
            log_fraction(std::stod(e->attribute("data-frequency")), 0.05, 50) *
                frame.width,
        0.01);
    marks.emplace_back(e->attribute("data-kind"),
                       std::stod(e->attribute("data-frequency")));
  }
  EXPECT_EQ(
      marks,
      (std::vector<std::pair<std::string, double>>{
          {"corner", 0.1}, {"corner", 0.2}, {"corner", 20}, {"folding", 50}}));
  // Both tapers shaded, the upper one up to the folding frequency.
  const auto tapers = with_class(root, "taper");
  // There is one taper rectangle per side. The upper one ends at the folding frequency, 50 Hz,
  // rather than at 80.
  ASSERT_EQ(tapers.size(), 2u);
  EXPECT_NEAR(number(*tapers[1], "x") + number(*tapers[1], "width"),
              frame.x + log_fraction(50, 0.05, 50) * frame.width, 0.01);
  std::vector<std::string> labels;
  for (const XmlElement* e : with_class(root, "marker-label"))
    labels.push_back(e->text);
  // The corners are labelled in pairs with an en dash. The upper pair still says 20–80 even though
  // 80 Hz lies beyond the axis.
  EXPECT_EQ(labels, (std::vector<std::string>{"0.1–0.2 Hz", "20–80 Hz",
                                              "folding 50 Hz"}));
}

TEST(SpectrumPlotTest, PanelsShareBothAxesOneComponentEach) {
  PlotOptions options;
  options.panels = true;
  const XmlElement root =
      parse_svg(render_spectrum_svg(small_spectrum(), options));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  std::vector<std::string> y_labels;
  // -1 is only a placeholder; the first panel's frame sets left and width, and the later panels
  // must match them.
  double left = -1, width = -1;
  for (std::size_t k = 0; k < 3; ++k) {
    const auto traces = with_class(*panels[k], "trace");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0]->attribute("data-component"),
              panels[k]->attribute("data-component"));
    const auto labels = tick_labels(*with_class(*panels[k], "y-axis").front());
    if (k == 0) y_labels = labels;
    EXPECT_EQ(labels, y_labels);
    const Box frame = frame_of(*with_class(*panels[k], "frame").front());
    // The comma operator lets both values be set under the one if.
    if (k == 0) left = frame.x, width = frame.width;
    EXPECT_EQ(frame.x, left);
    EXPECT_EQ(frame.width, width);
    // Only the bottom panel labels the frequency axis.
    EXPECT_EQ(tick_labels(*with_class(*panels[k], "x-axis").front()).empty(),
              k < 2);
  }
}

// 2048 rows from 50/2048 Hz up to 50 Hz. NS and UD are flat at 2, and EW is zero except for a
// single 1 at index 409.
TEST(SpectrumPlotTest, SmoothedSpectraOverTheRawOnesInATint) {
  // A flat spectrum smooths to itself; a single spike to the window's
  // shape, highest at the spike.
  ComponentTable t;
  for (int i = 1; i <= 2048; ++i) t.x.push_back(i * 50.0 / 2048);
  t.y[0] = std::vector<double>(t.x.size(), 2.0);
  t.y[1] = std::vector<double>(t.x.size(), 0.0);
  t.y[1][409] = 1;  // 10.01 Hz
  t.y[2] = t.y[0];
  // The second argument is passed as given; the checks below rely only on what a smoothing must do
  // to a flat and a single-spike input.
  const SmoothedSpectra smoothed = smooth_spectra(t, 40);
  ASSERT_FALSE(smoothed.table.x.empty());
  EXPECT_NEAR(smoothed.table.x.front(), t.x.front(), 1e-12);
  // A flat input must come back flat to within 1e-9, which checks that the smoothing weights
  // average to one at every output frequency.
  for (double v : smoothed.table.y[0]) EXPECT_NEAR(v, 2.0, 1e-9);
  const auto& spike = smoothed.table.y[1];
  const auto top = std::max_element(spike.begin(), spike.end()) - spike.begin();
  // The smoothed spike peaks within 3 % of 10.01 Hz, about ±0.3 Hz.
  EXPECT_NEAR(smoothed.table.x[static_cast<std::size_t>(top)], t.x[409],
              t.x[409] * 0.03);

  const XmlElement root =
      parse_svg(render_spectrum_svg(t, PlotOptions{}, &smoothed));
  EXPECT_EQ(with_class(root, "trace raw").size(), 3u);
  const auto heavy = with_class(root, "trace smoothed");
  ASSERT_EQ(heavy.size(), 3u);
  // The raw traces are drawn partly transparent and thinner than the smoothed traces drawn over
  // them.
  EXPECT_LT(number(*with_class(root, "trace raw")[0], "stroke-opacity"), 1);
  EXPECT_GT(number(*heavy[0], "stroke-width"),
            number(*with_class(root, "trace raw")[0], "stroke-width"));
  // The smoothed flat NS spectrum is one level line.
  const std::vector<Point> points = all_points(heavy[0]->attribute("d"));
  ASSERT_GT(points.size(), 10u);
  // The flat NS spectrum smooths to a single level: every point lies within 0.011 of the first
  // one's y.
  for (const Point& p : points) EXPECT_NEAR(p.y, points.front().y, 0.011);
}

// Ten samples at 0.01 s, so time runs from 0 to 0.09 s. EW is all zero.
ComponentTable small_waveform() {
  ComponentTable t;
  for (int i = 0; i < 10; ++i) t.x.push_back(i * 0.01);
  t.y[0] = {0, 1.5, 7.9, -3.2, 2, 0, 0, 1, 1, 0};
  t.y[1] = std::vector<double>(10, 0.0);
  t.y[2] = {1, 2, 3, std::nan(""), 5, 6, 7, 8, 9, 10};  // a field of asterisks
  return t;
}

TEST(WaveformPlotTest, StackedPanelsFitTimeAndEachComponent) {
  const XmlElement root = parse_svg(
      render_waveform_svg(small_waveform(), named("", "cm/s", "vel.csv")));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  const ComponentTable t = small_waveform();
  // The expected ranges, traced: NS spans -3.2..7.9, and 5 % of 11.1 gives -3.755..8.455. EW is
  // all zero and gets -1..1. UD's NaN is ignored, so 1..10 is padded by 0.45 to 0.55..10.45, and
  // the NaN splits its path into two runs.
  const struct {
    const char* name;
    double lo, hi;  // the y range: the data's, widened by 5% of it
    std::vector<std::string> labels;
    std::size_t runs;
  } want[] = {
      {"NS", -3.755, 8.455, {"-2", "0", "2", "4", "6", "8"}, 1},
      {"EW", -1, 1, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}, 1},
      {"UD", 0.55, 10.45, {"2", "4", "6", "8", "10"}, 2},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const XmlElement& panel = *panels[k];
    EXPECT_EQ(panel.attribute("data-component"), want[k].name);
    EXPECT_EQ(tick_labels(*with_class(panel, "y-axis").front()), want[k].labels)
        << want[k].name;
    const Box frame = frame_of(*with_class(panel, "frame").front());
    const auto traces = with_class(panel, "trace");
    ASSERT_EQ(traces.size(), 1u);
    const std::string d = traces[0]->attribute("d");
    EXPECT_EQ(subpaths(d).size(), want[k].runs) << want[k].name;
    const std::vector<Point> points = all_points(d);
    std::size_t p = 0;
    for (std::size_t i = 0; i < t.x.size(); ++i) {
      // NaN rows give no point, so p only moves on for rows that were drawn.
      if (std::isnan(t.y[k][i])) continue;
      ASSERT_LT(p, points.size());
      // Time runs from the first row at the left edge to the last at the right.
      EXPECT_NEAR(points[p].x, frame.x + t.x[i] / 0.09 * frame.width, 0.01);
      EXPECT_NEAR(points[p].y,
                  frame.y + frame.height -
                      (t.y[k][i] - want[k].lo) / (want[k].hi - want[k].lo) *
                          frame.height,
                  0.01)
          << want[k].name << " row " << i;
      ++p;
    }
  }
  // Only the bottom panel labels the time axis.
  EXPECT_TRUE(tick_labels(*with_class(*panels[0], "x-axis").front()).empty());
  EXPECT_EQ(tick_labels(*with_class(*panels[2], "x-axis").front()),
            (std::vector<std::string>{"0.00", "0.02", "0.04", "0.06", "0.08"}));
  // Unlike the spectrum with a zero amplitude, this waveform, with a NaN, gets no note.
  EXPECT_TRUE(with_class(root, "note").empty());
}

TEST(WaveformPlotTest, MarksEachPeakWithItsValueAndTime) {
  PlotOptions options = named("", "cm/s", "vel.csv");
  // t0 of 10 shifts every time label, so NS's 7.9 at 0.02 s is reported at 10.02 s. UD's peak of
  // 10 is its last sample, at 10.09 s.
  options.t0 = 10;
  const XmlElement root =
      parse_svg(render_waveform_svg(small_waveform(), options));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  const struct {
    const char* value;
    const char* time;
    const char* label;
  } want[] = {
      {"7.9", "10.02", "peak 7.9 cm/s at 10.02 s"},
      {"0", "10", "peak 0 cm/s at 10 s"},  // all zero: the first sample
      {"10", "10.09", "peak 10 cm/s at 10.09 s"},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const auto peaks = with_class(*panels[k], "peak");
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0]->attribute("data-value"), want[k].value);
    EXPECT_EQ(peaks[0]->attribute("data-time"), want[k].time);
    EXPECT_EQ(with_class(*peaks[0], "peak-label").front()->text, want[k].label);
    // The dot sits on the trace's point of that sample.
    const XmlElement* dot = find_elements(*peaks[0], [](const XmlElement& e) {
                              return e.name == "circle";
                            }).front();
    const std::vector<Point> points =
        all_points(with_class(*panels[k], "trace").front()->attribute("d"));
    bool on_trace = false;
    for (const Point& p : points) {
      on_trace = on_trace || (std::abs(p.x - number(*dot, "cx")) < 0.01 &&
                              std::abs(p.y - number(*dot, "cy")) < 0.01);
    }
    EXPECT_TRUE(on_trace) << k;
  }
  // Times start at t0 and the axis says from where.
  EXPECT_EQ(
      tick_labels(*with_class(*panels[2], "x-axis").front()),
      (std::vector<std::string>{"10.00", "10.02", "10.04", "10.06", "10.08"}));
  // The last axis label is the time axis's label, which states where times are counted from.
  EXPECT_EQ(with_class(root, "axis-label").back()->text,
            "Time from the record's first sample (s)");
}

// same_scale gives every panel the same axis, symmetric about zero.
TEST(WaveformPlotTest, SameScaleGivesEveryComponentOneAxisAboutZero) {
  PlotOptions options;
  options.same_scale = true;
  const XmlElement root =
      parse_svg(render_waveform_svg(small_waveform(), options));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  // The largest excursion is UD's 10: every axis spans -10.5..10.5.
  for (const XmlElement* panel : panels) {
    // The largest excursion is UD's 10; padded by 5 % it becomes ±10.5, ticked every 5 in every
    // panel.
    EXPECT_EQ(tick_labels(*with_class(*panel, "y-axis").front()),
              (std::vector<std::string>{"-10", "-5", "0", "5", "10"}));
  }
  const Box frame = frame_of(*with_class(*panels[1], "frame").front());
  // EW is all zero: its trace runs along the middle.
  for (const Point& p :
       all_points(with_class(*panels[1], "trace").front()->attribute("d"))) {
    // Because the shared axis is centred on zero, EW's all-zero trace lies on the frame's vertical
    // midline.
    EXPECT_NEAR(p.y, frame.y + frame.height / 2, 0.01);
  }
}

// A component the source did not have holds zeros written on request: its
// panel says so and draws neither a trace nor a peak, the legend names it
// missing, and the other components are drawn as usual.
TEST(MissingComponentPlotTest, WaveformAndSpectrumSayItInsteadOfDrawingZeros) {
  PlotOptions options = named("", "cm/s", "vel.csv");
  options.record.missing = {false, true, false};  // EW
  ComponentTable spectrum = small_spectrum();
  // The spectrum's EW is zeroed as well, matching the zeros written for a missing component.
  spectrum.y[1].assign(spectrum.x.size(), 0.0);
  PlotOptions panels = options;
  panels.panels = true;
  const struct {
    const char* what;
    std::string svg;
    std::size_t panels;  // the panel of each component, or one for all
  } plots[] = {
      {"waveform", render_waveform_svg(small_waveform(), options), 3},
      {"spectrum", render_spectrum_svg(spectrum, options), 1},
      {"spectrum panels", render_spectrum_svg(spectrum, panels), 3},
  };
  for (const auto& plot : plots) {
    const XmlElement root = parse_svg(plot.svg);
    std::vector<std::string> drawn;
    for (const XmlElement* t : with_class(root, "trace")) {
      drawn.push_back(t->attribute("data-component"));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"NS", "UD"})) << plot.what;
    const auto panel_list = with_class(root, "panel");
    ASSERT_EQ(panel_list.size(), plot.panels) << plot.what;
    // With three panels EW's panel is the second. The single-panel spectrum has one panel, which
    // is the one checked.
    const XmlElement& ew = *panel_list[plot.panels == 3 ? 1 : 0];
    const auto messages = with_class(ew, "frame-message");
    // Only per-component panels carry the message. The combined spectrum has none and relies on
    // its legend instead.
    ASSERT_EQ(messages.size(), plot.panels == 3 ? 1u : 0u) << plot.what;
    if (!messages.empty()) {
      EXPECT_EQ(messages[0]->text,
                "missing from the source: zeros written in its place");
    }
    if (plot.panels == 3) {
      EXPECT_TRUE(with_class(*panel_list[0], "frame-message").empty());
    }
    const auto legend = with_class(root, "legend");
    // The panelled spectrum's legend is not checked; the other two plots must each have exactly
    // one legend, which names EW as missing.
    if (plot.what != std::string("spectrum panels")) {
      ASSERT_EQ(legend.size(), 1u) << plot.what;
      EXPECT_EQ(legend_labels(*legend[0]),
                (std::vector<std::string>{"NS", "EW (missing)", "UD"}))
          << plot.what;
    }
  }
  // The waveform marks the peaks of NS and UD only.
  const XmlElement waveform = parse_svg(plots[0].svg);
  // Two peaks are marked in all, and EW's panel has none.
  EXPECT_EQ(with_class(waveform, "peak").size(), 2u);
  EXPECT_TRUE(with_class(*with_class(waveform, "panel")[1], "peak").empty());
}

TEST(WaveformPlotTest, ThinningKeepsEveryPeakOfALongRecord) {
  ComponentTable t;
  const int n = 30000;
  for (int i = 0; i < n; ++i) {
    t.x.push_back(i * 0.01);
    // A sine whose amplitude grows from 1 to 977 and starts again every 977 samples, so many pixel
    // columns hold large swings.
    const double v = std::sin(i * 0.37) * (1 + i % 977);
    t.y[0].push_back(v);
    t.y[1].push_back(v);
    t.y[2].push_back(v);
  }
  // The spike at index 12345 becomes the data's maximum, and the thinning must not drop it.
  t.y[0][12345] = 5000;  // one spike, far above the rest
  // {} gives default options, so the y axis is fitted to this panel's own data.
  const XmlElement root = parse_svg(render_waveform_svg(t, {}));
  const XmlElement& panel = *with_class(root, "panel").front();
  const Box frame = frame_of(*with_class(panel, "frame").front());
  const std::vector<Point> points =
      all_points(with_class(panel, "trace").front()->attribute("d"));
  // The bound allows about four kept points per pixel column, plus a few, rather than the 30000
  // samples.
  EXPECT_LT(points.size(), 4 * static_cast<std::size_t>(frame.width) + 8);
  // top and bottom start at the opposite frame edges, so any drawn point replaces them.
  double top = frame.y + frame.height, bottom = frame.y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const double lo = *std::min_element(t.y[0].begin(), t.y[0].end());
  // The y axis spans lo-pad..hi+pad, so the highest and lowest samples sit pad/(span+2·pad) of the
  // height inside the frame. Finding the extremes exactly there shows both the spike and the
  // deepest trough were kept.
  const double hi = 5000, pad = (hi - lo) * 0.05;
  EXPECT_NEAR(top, frame.y + frame.height * pad / (hi - lo + 2 * pad), 0.01);
  EXPECT_NEAR(bottom,
              frame.y + frame.height - frame.height * pad / (hi - lo + 2 * pad),
              0.01);
}

// ---- smplot ---------------------------------------------------------------

using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// Five rows up to 50 Hz in the CRLF, trailing-comma layout smproc writes. EW's first amplitude is
// 0.
constexpr const char* kSmallAmp3 =
    " frequency(Hz),  0.,  0.,  0.\r\n"
    "  0.0244,  0.1235E-01,  0.0000E+00,  0.5000E+00,\r\n"
    "  0.2441,  0.4000E+00,  0.1000E+00,  0.3000E+00,\r\n"
    "  2.4414,  0.2000E+01,  0.9000E+00,  0.7000E+00,\r\n"
    " 24.4141,  0.3000E-01,  0.2000E-01,  0.1000E-01,\r\n"
    " 50.0000,  0.1000E-02,  0.3000E-02,  0.2000E-02,\r\n";

// Runs the smplot binary named by the SMPLOT_BINARY macro, with the given arguments, in the given
// working directory.
ChildResult smplot(const std::vector<std::string>& args, const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = args;
  return run_child(SMPLOT_BINARY, options);
}

TEST(SmplotTest, WritesThePlotOrSaysWhatIsWrong) {
  ScratchDir scratch;
  write_file(scratch.path() / "amp3.csv", kSmallAmp3);
  ChildResult r =
      smplot({"spectrum", "amp3.csv", "-o", "spectra.svg"}, scratch.path());
  // how_ended is compared as text such as "exit 0"; the child's stderr is shown if it differs.
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  const XmlElement root = parse_svg(read_file(scratch.path() / "spectra.svg"));
  EXPECT_EQ(with_class(root, "trace").size(), 3u);
  EXPECT_EQ(with_class(root, "title").front()->text,
            "Fourier amplitude spectra: amp3.csv");

  r = smplot({"waveform", "amp3.csv", "-o", "w.svg"}, scratch.path());
  // A spectrum file given as a waveform gives exit 1 with the reader's message, prefixed
  // "smplot:". No w.svg is left behind.
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(
      r.err.find("smplot: amp3.csv:1: this is a spectrum file (amp3.csv), not "
                 "a waveform file"),
      std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "w.svg"));

  // Without -o the picture goes beside the file, named after it and the kind.
  fs::create_directory(scratch.path() / "sub");
  write_file(scratch.path() / "sub/amp3.csv", kSmallAmp3);
  // Without -o, sub/amp3.csv is drawn to sub/amp3-spectrum.svg: the input's stem, a dash, the
  // kind. The path reported on stdout is relative, as it was given.
  r = smplot({"spectrum", "sub/amp3.csv"}, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_EQ(r.out, "smplot: wrote sub/amp3-spectrum.svg\n");
  EXPECT_EQ(
      with_class(parse_svg(read_file(scratch.path() / "sub/amp3-spectrum.svg")),
                 "trace")
          .size(),
      3u);
}

// Each kind's help lists its own options and none of the others'.
// spectra.csv of a record whose UD the source did not have: its UD cells
// are empty, as smmetrics writes them, and record.json says UD is missing.
// The response plot draws what was measured and says what was not.
TEST(SmplotTest, ResponseOfARecordMissingAComponentSaysWhatWasNotMeasured) {
  ScratchDir scratch;
  RecordDescription d;
  for (const char* name : {"NS", "EW", "UD"}) {
    ComponentDescription c;
    c.component = name;
    // Only UD is marked missing in record.json.
    c.missing = c.component == "UD";
    d.components.push_back(c);
  }
  write_file(scratch.path() / "record.json", record_description_text(d));
  // Each row is period, damping, component and the three measures. UD's measure cells are left
  // empty, as smmetrics writes them.
  std::string spectra = "period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)\n";
  for (const char* row :
       {"NS,0.2,0.5,1", "EW,0.3,0.7,1.5", "UD,,,", "RotD50,0.25,0.6,1.2"}) {
    for (const char* period : {"0.1", "1"}) {
      // Two periods for each component at 5 % damping, so eight rows after the header.
      spectra += std::string(period) + ",0.05," + row + "\n";
    }
  }
  write_file(scratch.path() / "spectra.csv", spectra);
  const ChildResult r =
      smplot({"response", "spectra.csv", "-o", "r.svg"}, scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  const XmlElement root = parse_svg(read_file(scratch.path() / "r.svg"));
  std::vector<std::string> drawn;
  for (const XmlElement* t : with_class(root, "trace")) {
    drawn.push_back(t->attribute("data-component"));
    // Each drawn trace has one point per period, two in all.
    EXPECT_EQ(all_points(t->attribute("d")).size(), 2u);
  }
  // UD, with its empty cells, is left out, and only the measured components and RotD50 are drawn.
  EXPECT_EQ(drawn, (std::vector<std::string>{"NS", "EW", "RotD50"}));
  const auto note = with_class(root, "note");
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0]->text, "Missing from the source, not measured: UD.");

  // A row without its period is still refused, naming the line.
  write_file(scratch.path() / "spectra.csv",
             "period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)\n"
             ",0.05,NS,0.2,0.5,1\n");
  const ChildResult bad =
      smplot({"response", "spectra.csv", "-o", "r2.svg"}, scratch.path());
  EXPECT_EQ(bad.how_ended(), "exit 1");
  EXPECT_NE(bad.err.find("spectra.csv:2: expected a number, found \"\""),
            std::string::npos)
      << bad.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "r2.svg"));
}

TEST(SmplotTest, EachKindsHelpListsOnlyItsOptions) {
  // Every option that belongs to some kinds but not to all of them.
  const std::vector<std::string> all = {
      "--panels", "--smooth",     "--corners", "--quantity",
      "--t0",     "--same-scale", "--damping", "--unit"};
  const struct {
    const char* kind;
    std::vector<std::string> own;
  } cases[] = {
      {"spectrum",
       {"--panels", "--smooth", "--corners", "--quantity", "--unit"}},
      {"waveform",
       {"--t0", "--same-scale", "--corners", "--quantity", "--unit"}},
      {"response", {"--damping"}},
      {"husid", {"--t0", "--corners", "--quantity", "--unit"}},
  };
  ScratchDir scratch;
  for (const auto& c : cases) {
    for (const char* help : {"--help", "-h"}) {
      const ChildResult r = smplot({c.kind, help}, scratch.path());
      ASSERT_EQ(r.how_ended(), "exit 0") << c.kind;
      // The common options must appear in every kind's help.
      for (const char* common : {"--output", "--title", "--record"}) {
        EXPECT_NE(r.out.find(common), std::string::npos) << c.kind << common;
      }
      for (const std::string& option : all) {
        const bool own =
            std::find(c.own.begin(), c.own.end(), option) != c.own.end();
        // Searching for the name followed by a space counts the option only where it appears as
        // listed, not as the start of a longer word.
        EXPECT_EQ(r.out.find(option + " ") != std::string::npos, own)
            << c.kind << " " << option;
      }
    }
  }
}

TEST(SmplotTest, RefusesBadOptionsWithAMessage) {
  ScratchDir scratch;
  write_file(scratch.path() / "amp3.csv", kSmallAmp3);
  // The expected endings show two codes: exit 2 for usage errors (bad option values, an option the
  // kind does not take, no subcommand, an unknown kind) and exit 1 for problems with the input
  // file.
  const struct {
    std::vector<std::string> args;
    const char* ended;
    const char* message;
  } cases[] = {
      {{"spectrum", "amp3.csv", "-o", "s.svg", "--quantity", "speed"},
       "exit 2",
       "--quantity must be acc, vel or dis, not speed"},
      {{"spectrum", "amp3.csv", "-o", "s.svg", "--corners", "0.2,0.1,20,25"},
       "exit 2",
       "--corners needs four frequencies 0 <= fL1 < fL2 < fH1 < fH2"},
      {{"spectrum", "amp3.csv", "-o", "s.svg", "--corners", "0.1,0.2"},
       "exit 2",
       "--corners"},
      {{"spectrum", "amp3.csv", "-o", "s.svg", "--smooth", "0"},
       "exit 2",
       "--smooth"},
      {{"spectrum", "amp3.csv", "-o", "s.svg", "--same-scale"},
       "exit 2",
       "--same-scale"},
      {{"husid", "amp3.csv", "-o", "s.svg", "--quantity", "vel"},
       "exit 2",
       "husid draws acceleration; --quantity must be acc"},
      {{"husid", "vel.csv", "-o", "s.svg"},
       "exit 1",
       "smplot: vel.csv: the file's name says it holds velocity, not "
       "acceleration: the Husid curves need an acceleration waveform file"},
      {{"response", "amp3.csv", "-o", "s.svg"},
       "exit 1",
       "smplot: amp3.csv:1: expected the heading"},
      {{"waveform", "missing.csv", "-o", "s.svg"},
       "exit 1",
       "smplot: missing.csv: cannot read"},
      {{}, "exit 2", "A subcommand is required"},
      {{"spectra", "amp3.csv", "-o", "s.svg"},
       "exit 2",
       "no plot kind spectra: say spectrum, waveform, response, husid or snr"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smplot(c.args, scratch.path());
    EXPECT_EQ(r.how_ended(), c.ended) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // No case may leave s.svg behind, whatever the failure.
    EXPECT_FALSE(fs::exists(scratch.path() / "s.svg"));
  }
  const ChildResult help = smplot({"spectrum", "--help"}, scratch.path());
  EXPECT_EQ(help.how_ended(), "exit 0");
  for (const char* option : {"--panels", "--smooth", "--corners", "--quantity",
                             "--record", "--title", "--unit"}) {
    // Each option the spectrum kind takes, plus the common --record and --title, appears in its
    // help.
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// ---- Rendering in a browser -----------------------------------------------

TEST(SmplotRenderTest, ChromiumDrawsTheSpectrumPlot) {
  // An empty path means no browser was found, and the test skips rather than fails.
  const std::string chromium = find_chromium();
  if (chromium.empty()) {
    GTEST_SKIP()
        << "Chromium is not installed (Debian package chromium); the rendering "
           "check is skipped";
  }
  ScratchDir scratch;
  write_file(scratch.path() / "amp3.csv", kSmallAmp3);
  ASSERT_EQ(
      smplot({"spectrum", "amp3.csv", "-o", "spectra.svg"}, scratch.path())
          .how_ended(),
      "exit 0");
  // The same page without anything drawn, for comparison.
  write_file(
      scratch.path() / "blank.svg",
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"600\">"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/></svg>");

  // Both pages are rendered, each with its own profile directory. Their failure texts are joined,
  // so either one failing makes the result non-empty.
  const std::string failed =
      screenshot(chromium,
                 "file://" + (scratch.path() / "spectra.svg").string(),
                 scratch.path() / "spectra.png", 900, 600,
                 scratch.path() / "profile-a")
          .failure +
      screenshot(chromium, "file://" + (scratch.path() / "blank.svg").string(),
                 scratch.path() / "blank.png", 900, 600,
                 scratch.path() / "profile-b")
          .failure;
  // Any rendering failure skips the test, and the message is cut to 500 characters.
  if (!failed.empty()) {
    GTEST_SKIP()
        << "Chromium could not render here, the rendering check is skipped: "
        << failed.substr(0, 500);
  }
  const std::string plot = read_file(scratch.path() / "spectra.png");
  const std::string blank = read_file(scratch.path() / "blank.png");
  // At least 24 bytes: the 8-byte PNG signature, then the IHDR chunk's length, type, width and
  // height, which png_size reads.
  ASSERT_GT(plot.size(), 24u);
  EXPECT_EQ(plot.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The screenshot must have the 900×600 size requested.
  EXPECT_EQ(png_size(plot), (std::pair<unsigned, unsigned>{900, 600}));
  // Lines and text compress far worse than a uniform page.
  EXPECT_GT(plot.size(), 3 * blank.size())
      << plot.size() << " bytes against " << blank.size();
}

}  // namespace
}  // namespace smproc::tools
