// smplot snr: the spectra, their ratio against the threshold, the band and
// the corners where the summary puts them; smplot refuses a quality.json
// without spectra.
#include "plot/snr_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/child_process.h"
#include "tools/support/svg_checks.h"

namespace smproc::tools {
namespace {

using namespace smproc::testing;  // the SVG checks

// Ratio 100 from 1 to 5 Hz, 1 elsewhere, on 0.1-10 Hz.
quality::QualitySummary summary() {
  // The ratio panel's threshold line sits at 3, between the in-band ratio of 100 and the
  // out-of-band ratio of 1, so one trace has to cross it.
  quality::QualitySummary s;
  s.interval_s = 0.01;
  s.samples = 10000;
  s.onset_s = 20;
  s.signal_end_s = 60;
  s.snr_threshold = 3;
  s.band = quality::Band{1, 5};
  s.corners = {0.707, 1.41, 3.54, 7.07};
  s.qa = "tail";
  s.flags = {{quality::Flag::kTail, "NS: drift"}};
  // k runs from 0 to 40 in f = 0.1·10^(k/20), which gives 41 frequencies at 20 per decade: k=0 is
  // 0.1 Hz, k=20 is about 1 Hz and k=40 about 10 Hz. Noise is 0.01 everywhere, so the signal of
  // 1.0 makes the ratio 100 in the band and 1 outside it.
  for (int k = 0; k <= 40; ++k) {
    const double f = 0.1 * std::pow(10.0, k / 20.0);
    s.spectra.frequencies.push_back(f);
    for (std::size_t c = 0; c < 3; ++c) {
      s.spectra.noise[c].push_back(0.01);
      s.spectra.signal[c].push_back(f >= 1 && f <= 5 ? 1.0 : 0.01);
    }
  }
  return s;
}

TEST(SnrPlotTest, RatioBandAndCornersWhereTheSummarySays) {
  // Default options mean no missing components, so the legend case below changes only the record
  // field.
  const XmlElement root = parse_svg(render_snr_svg(summary(), {}));
  const auto panels = with_class(root, "panel");
  // The first panel holds the signal and noise spectra and the second holds the ratio, as the
  // lookups below expect.
  ASSERT_EQ(panels.size(), 2u);
  for (const XmlElement* panel : panels) {
    const auto corners = find_elements(*panel, [](const XmlElement& e) {
      return e.attribute("data-kind") == "corner";
    });
    // Both panels draw all four corners in the summary's order, each written as the summary's
    // short decimal text.
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0]->attribute("data-frequency"), "0.707");
    EXPECT_EQ(corners[3]->attribute("data-frequency"), "7.07");
  }
  const XmlElement& ratio = *panels[1];
  const auto band = with_class(ratio, "band");
  ASSERT_EQ(band.size(), 1u);
  // Whole-number band edges are written without a decimal part.
  EXPECT_EQ(band[0]->attribute("data-from"), "1");
  EXPECT_EQ(band[0]->attribute("data-to"), "5");
  const auto threshold = with_class(ratio, "threshold");
  ASSERT_EQ(threshold.size(), 1u);
  // SVG y grows downward, so a point drawn above the threshold line has a smaller y than the
  // line's y1.
  const double y3 = number(*threshold[0], "y1");
  const auto traces = with_class(ratio, "trace ratio");
  ASSERT_EQ(traces.size(), 3u);
  // Ratio 100 lies above the threshold line, ratio 1 below it.
  int above = 0, below = 0;
  for (const Point& p : all_points(traces[0]->attribute("d"))) {
    (p.y < y3 ? above : below) += 1;
  }
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
  EXPECT_EQ(with_class(*panels[0], "trace signal").size(), 3u);
  EXPECT_EQ(with_class(*panels[0], "trace noise").size(), 3u);
  // The subtitle carries the qa string, and the note pairs each flag with its message in
  // parentheses.
  const std::string subtitle = with_class(root, "subtitle").front()->text;
  EXPECT_NE(subtitle.find("flags: tail"), std::string::npos) << subtitle;
  EXPECT_NE(with_class(root, "note").front()->text.find("tail (NS: drift)"),
            std::string::npos);

  // A component the source did not have is named so in the legend.
  PlotOptions missing_ud;
  // Only the third component, UD, is marked as missing.
  missing_ud.record.missing = {false, false, true};
  const XmlElement with_missing =
      parse_svg(render_snr_svg(summary(), missing_ud));
  // The legend has one label for each component, then one for the noise, which is drawn thin.
  EXPECT_EQ(
      legend_labels(*with_class(with_missing, "legend").front()),
      (std::vector<std::string>{"NS", "EW", "UD (missing)", "noise (thin)"}));
}

TEST(SnrPlotTest, SmplotRefusesAJudgementWithoutSpectra) {
  ScratchDir dir;
  quality::QualitySummary s = summary();
  // With the spectra and band cleared, the qa string is what the error text has to repeat.
  s.spectra = {};
  s.band.reset();
  s.qa = "no-pre-event-noise;low-snr";
  write_file(dir.path() / "quality.json", quality::quality_file_text(s));
  ChildSetup options;
  options.cwd = dir.path();
  options.argv = {"snr", "quality.json"};
  // The input path is relative to the scratch directory, which is the child's working directory.
  const ChildResult r = run_child(SMPLOT_BINARY, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("no spectra to draw"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no-pre-event-noise;low-snr"), std::string::npos);

  // The same directory and arguments with the full summary succeed, and the SVG is named after the
  // input.
  write_file(dir.path() / "quality.json",
             quality::quality_file_text(summary()));
  const ChildResult ok = run_child(SMPLOT_BINARY, options);
  EXPECT_EQ(ok.exit_status, 0) << ok.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "quality-snr.svg"));
}

}  // namespace
}  // namespace smproc::tools
