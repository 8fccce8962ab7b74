// smplot's plots of a record's measures: response spectra and Husid curves.
#include "plot/metric_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "metrics/units.h"
#include "tools/support/svg_checks.h"

namespace smproc::tools {
namespace {

using namespace smproc::testing;  // the SVG checks

constexpr double kG = metrics::kStandardGravity;

// Rows as spectra.csv is read back: PSA in m/s².
std::vector<metrics::SpectrumRow> spectrum_rows() {
  std::vector<metrics::SpectrumRow> rows;
  const double periods[] = {0.01, 0.1, 1, 10};
  const char* components[] = {"NS", "EW", "UD", "RotD50", "RotD100"};
  for (double damping : {0.02, 0.05}) {
    for (std::size_t c = 0; c < 5; ++c) {
      for (std::size_t i = 0; i < 4; ++i) {
        metrics::SpectrumRow r;
        r.component = components[c];
        r.ordinate.period = periods[i];
        r.ordinate.damping = damping;
        // PSA in g: 0.15 at the shortest period, falling a decade per
        // period decade; RotD50 doubled, 2 % damping five times higher.
        r.ordinate.psa = kG * 0.15 / std::pow(10.0, static_cast<double>(i)) *
                         (c == 3 ? 2 : 1) * (damping == 0.02 ? 5 : 1);
        rows.push_back(r);
      }
    }
  }
  return rows;
}

TEST(ResponsePlotTest, PsaAgainstPeriodPerComponentAndRotD50AtOneDamping) {
  const auto rows = spectrum_rows();
  EXPECT_EQ(dampings_of(rows), (std::vector<double>{0.02, 0.05}));
  PlotOptions options;
  options.source = "spectra.csv";
  const XmlElement root = parse_svg(render_response_svg(rows, 0.05, options));
  EXPECT_EQ(with_class(root, "title").front()->text,
            "Response spectra, 5 % damping: spectra.csv");
  std::vector<std::string> axis_labels;
  for (const XmlElement* e : with_class(root, "axis-label")) {
    axis_labels.push_back(e->text);
  }
  EXPECT_EQ(axis_labels,
            (std::vector<std::string>{"Period (s)",
                                      "Pseudo-spectral acceleration (g)"}));
  // PSA from 1.5e-4 to 0.3 g: the axis runs 10⁻⁴..1.
  EXPECT_EQ(tick_labels(*with_class(root, "y-axis").front()),
            (std::vector<std::string>{"10⁻⁴", "10⁻³", "10⁻²", "10⁻¹", "1"}));
  EXPECT_EQ(tick_labels(*with_class(root, "x-axis").front()),
            (std::vector<std::string>{"10⁻²", "10⁻¹", "1", "10"}));
  const Box frame = frame_of(*with_class(root, "frame").front());
  const auto traces = with_class(root, "trace");
  ASSERT_EQ(traces.size(), 4u);  // RotD100 is not drawn
  const char* names[] = {"NS", "EW", "UD", "RotD50"};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(traces[k]->attribute("data-component"), names[k]);
    const std::vector<Point> points = all_points(traces[k]->attribute("d"));
    ASSERT_EQ(points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      const double period = std::pow(10.0, static_cast<double>(i) - 2);
      const double psa =
          0.15 / std::pow(10.0, static_cast<double>(i)) * (k == 3 ? 2 : 1);
      EXPECT_NEAR(points[i].x,
                  frame.x + log_fraction(period, 0.01, 10) * frame.width, 0.01);
      EXPECT_NEAR(
          points[i].y,
          frame.y + frame.height - log_fraction(psa, 1e-4, 1) * frame.height,
          0.01)
          << names[k] << " " << period;
    }
  }
  // RotD50 stands out: heavier than the components.
  EXPECT_GT(number(*traces[3], "stroke-width"),
            number(*traces[0], "stroke-width"));
  EXPECT_EQ(legend_labels(*with_class(root, "legend").front()),
            (std::vector<std::string>{"NS, 5 %", "EW, 5 %", "UD, 5 %",
                                      "RotD50, 5 %"}));

  // At 2 % the values of that damping are drawn.
  const XmlElement two = parse_svg(render_response_svg(rows, 0.02, options));
  EXPECT_EQ(
      tick_labels(*with_class(two, "y-axis").front()),
      (std::vector<std::string>{"10⁻⁴", "10⁻³", "10⁻²", "10⁻¹", "1", "10"}));
}

TEST(HusidPlotTest, ShadesD5To75AndD5To95OfAKnownEnergyHistory) {
  // 40 s at 0.01 s; NS carries a constant 100 gal from 10 s to 30 s, so
  // its energy grows evenly there: 5 % at 11 s, 75 % at 25 s, 95 % at 29 s,
  // Ia = π/(2g)·1²·20 s = 3.204 m/s. EW is that shifted by 5 s, UD is
  // silent.
  ComponentTable t;
  for (int i = 0; i <= 4000; ++i) {
    const double time = i * 0.01;
    t.x.push_back(time);
    t.y[0].push_back(time >= 10 && time <= 30 ? 100 : 0);
    t.y[1].push_back(time >= 15 && time <= 35 ? 100 : 0);
    t.y[2].push_back(0);
  }
  PlotOptions options;
  options.source = "acc.csv";
  options.t0 = 2;  // times shown from the record's start
  const XmlElement root = parse_svg(render_husid_svg(t, 0.01, options));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double shift = 5.0 * static_cast<double>(k) + 2;
    const Box frame = frame_of(*with_class(*panels[k], "frame").front());
    const auto intervals = with_class(*panels[k], "interval");
    ASSERT_EQ(intervals.size(), 2u);
    const struct {
      const char* kind;
      double from, to;
    } want[] = {{"D5-95", 11, 29}, {"D5-75", 11, 25}};
    for (std::size_t j = 0; j < 2; ++j) {
      EXPECT_EQ(intervals[j]->attribute("data-kind"), want[j].kind);
      EXPECT_NEAR(std::stod(intervals[j]->attribute("data-from")),
                  want[j].from + shift, 0.011);
      EXPECT_NEAR(std::stod(intervals[j]->attribute("data-to")),
                  want[j].to + shift, 0.011);
      // The time axis runs from 2 s to 42 s.
      EXPECT_NEAR(number(*intervals[j], "x"),
                  frame.x + (want[j].from + shift - 2) / 40 * frame.width, 0.3);
    }
    // The label gives the durations and Ia; the trapezoidal rule puts half
    // a sample's energy beyond each end of the block.
    const std::string label =
        with_class(*panels[k], "panel-label").front()->text;
    char name[3] = {};
    double d575 = 0, d595 = 0, arias = 0;
    ASSERT_EQ(std::sscanf(label.c_str(),
                          "%2s: D5-75 %lf s, D5-95 %lf s, Arias %lf m/s", name,
                          &d575, &d595, &arias),
              4)
        << label;
    EXPECT_EQ(std::string(name), k == 0 ? "NS" : "EW");
    EXPECT_NEAR(d575, 14, 0.011);
    EXPECT_NEAR(d595, 18, 0.011);
    EXPECT_NEAR(arias, M_PI / (2 * kG) * 20, 0.002);
    // The curve climbs from 0 % to 100 %.
    const std::vector<Point> points =
        all_points(with_class(*panels[k], "trace").front()->attribute("d"));
    EXPECT_NEAR(points.front().y, frame.y + frame.height, 0.01);
    EXPECT_NEAR(points.back().y, frame.y, 0.01);
  }
  EXPECT_TRUE(with_class(*panels[2], "interval").empty());
  EXPECT_EQ(with_class(*panels[2], "panel-label").front()->text,
            "UD: no energy");

  // Without a known unit there is no Arias intensity to give.
  const XmlElement unknown = parse_svg(render_husid_svg(t, 0, options));
  EXPECT_TRUE(with_class(unknown, "note").empty());
  const std::string label = with_class(unknown, "panel-label").front()->text;
  EXPECT_EQ(label.find("Arias"), std::string::npos) << label;
  EXPECT_EQ(label.rfind("NS: D5-75 14", 0), 0u) << label;
}

// Each frame's durations and Arias intensity stay clear of its curve and
// of the frames, however early or late the energy comes: energy in the first
// second (the curve climbs to 100 % at once, along the top), in the last
// second (it stays at 0 %, along the bottom) and spread evenly.
// A component the source did not have (zeros written on request) has no
// Husid curve: its panel says it is missing, not that it has no energy.
TEST(HusidPlotTest, AComponentMissingFromTheSourceIsSaidNotDrawn) {
  ComponentTable t;
  for (int i = 0; i <= 400; ++i) {
    t.x.push_back(i * 0.01);
    t.y[0].push_back(i >= 100 && i <= 300 ? 100 : 0);
    t.y[1].push_back(0);
    t.y[2].push_back(0);
  }
  PlotOptions options;
  options.source = "acc.csv";
  options.record.missing = {false, false, true};
  const XmlElement root = parse_svg(render_husid_svg(t, 0.01, options));
  const auto panels = with_class(root, "panel");
  ASSERT_EQ(panels.size(), 3u);
  // NS: 100 gal from 1 s to 3 s; with the half steps at either end its
  // energy is 201 steps of 0.01 s, so 5 % comes at 1.0955 s, 75 % at
  // 2.5025 s, 95 % at 2.9045 s, and Ia = π/(2g)·(1 m/s²)²·2.01 s.
  const char* labels[] = {"NS: D5-75 1.41 s, D5-95 1.81 s, Arias 0.322 m/s",
                          "EW: no energy", "UD: missing"};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(with_class(*panels[k], "panel-label").front()->text, labels[k]);
    EXPECT_EQ(with_class(*panels[k], "trace").size(), k < 2 ? 1u : 0u);
    EXPECT_EQ(with_class(*panels[k], "frame-message").size(), k < 2 ? 0u : 1u);
  }
}

TEST(HusidPlotTest, LabelsStayClearOfTheCurvesWhereverTheEnergyIs) {
  const struct {
    const char* name;
    double from, to;  // s, of the 40 s record
  } energies[] = {
      {"first second", 0, 1}, {"last second", 39, 40}, {"spread", 0, 40}};
  for (const auto& energy : energies) {
    ComponentTable t;
    for (int i = 0; i <= 4000; ++i) {
      const double time = i * 0.01;
      const bool on = time >= energy.from && time <= energy.to;
      t.x.push_back(time);
      for (std::size_t k = 0; k < 3; ++k) t.y[k].push_back(on ? 100 : 0);
    }
    PlotOptions options;
    options.source = "acc.csv";
    const XmlElement root = parse_svg(render_husid_svg(t, 0.01, options));
    std::vector<Box> frames;
    for (const XmlElement* f : with_class(root, "frame")) {
      frames.push_back(frame_of(*f));
    }
    const auto labels = with_class(root, "panel-label");
    ASSERT_EQ(labels.size(), 3u) << energy.name;
    for (const XmlElement* label : labels) {
      const Box box = text_box(*label);
      EXPECT_GE(box.x, 0) << energy.name;
      EXPECT_LE(box.x + box.width, std::stod(root.attribute("width")))
          << energy.name << ": " << label->text;
      for (const Box& frame : frames) {
        EXPECT_FALSE(boxes_meet(box, frame))
            << energy.name << ": " << label->text;
      }
      for (const XmlElement* trace : with_class(root, "trace")) {
        for (const auto& path : subpaths(trace->attribute("d"))) {
          for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            ASSERT_FALSE(segment_meets_box(path[i], path[i + 1], box))
                << energy.name << ": " << label->text << " over the "
                << trace->attribute("data-component") << " curve at "
                << path[i].x << "," << path[i].y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace smproc::tools
