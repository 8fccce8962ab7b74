// Polylines reduced to the pixel grid: every column keeps its extremes and
// the points where the line enters and leaves it, so the waveform's peaks
// and its drawn outline stay; the points kept are the original ones, in
// order.
#include "plot/pixel_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <random>
#include <vector>

namespace smproc::tools {
namespace {

struct ColumnSummary {
  double low, high;
  PlotPoint first, last;
};

std::map<double, ColumnSummary> columns(const std::vector<PlotPoint>& points) {
  std::map<double, ColumnSummary> out;
  for (const PlotPoint& p : points) {
    const double c = std::floor(p.x);
    auto it = out.find(c);
    if (it == out.end()) {
      out.emplace(c, ColumnSummary{p.y, p.y, p, p});
      continue;
    }
    it->second.low = std::min(it->second.low, p.y);
    it->second.high = std::max(it->second.high, p.y);
    it->second.last = p;
  }
  return out;
}

// Whether `part` is `whole` with some points left out.
bool is_subsequence(const std::vector<PlotPoint>& part,
                    const std::vector<PlotPoint>& whole) {
  std::size_t j = 0;
  for (const PlotPoint& p : whole) {
    if (j < part.size() && p.x == part[j].x && p.y == part[j].y) ++j;
  }
  return j == part.size();
}

bool same(const PlotPoint& a, const PlotPoint& b) {
  return a.x == b.x && a.y == b.y;
}

TEST(PixelColumnsTest, AWaveformOf32768SamplesKeepsEveryColumnsExtremes) {
  // A record-like trace: a decaying chirp with noise and two spikes, drawn
  // across a frame 780 pixels wide starting at x = 90.
  const std::size_t n = 32768;
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<PlotPoint> trace(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n - 1);
    const double v =
        std::exp(-3 * t) * std::sin(2 * std::numbers::pi * (20 + 200 * t) * t) +
        noise(gen);
    trace[i] = {90 + 780 * t, 200 - 100 * v};
  }
  trace[12345].y = -400;  // the largest peak, up on the page
  trace[20000].y = 900;   // the largest trough
  const std::vector<PlotPoint> kept = reduce_to_pixel_columns(trace);

  const auto want = columns(trace);
  const auto got = columns(kept);
  EXPECT_LE(kept.size(), 4 * want.size());
  EXPECT_LT(kept.size(), n / 8);
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [column, w] : want) {
    const ColumnSummary& g = got.at(column);
    EXPECT_EQ(g.low, w.low) << column;
    EXPECT_EQ(g.high, w.high) << column;
    EXPECT_TRUE(same(g.first, w.first)) << column;
    EXPECT_TRUE(same(g.last, w.last)) << column;
  }
  EXPECT_TRUE(is_subsequence(kept, trace));
  int peaks = 0;
  for (const PlotPoint& p : kept) peaks += p.y == -400 || p.y == 900;
  EXPECT_EQ(peaks, 2);
}

TEST(PixelColumnsTest, ShortAndSparseLinesStayAsTheyAre) {
  const struct {
    const char* name;
    std::vector<PlotPoint> points, want;
  } cases[] = {
      {"empty", {}, {}},
      {"one point", {{3.5, 1}}, {{3.5, 1}}},
      {"one point a column",
       {{1.2, 5}, {2.7, -1}, {3.1, 4}},
       {{1.2, 5}, {2.7, -1}, {3.1, 4}}},
      {"five in one column",
       {{7.0, 2}, {7.2, 9}, {7.4, 3}, {7.6, -4}, {7.9, 1}},
       {{7.0, 2}, {7.2, 9}, {7.6, -4}, {7.9, 1}}},
      {"a column met twice is two runs",
       {{1.1, 0}, {1.5, 3}, {2.2, 1}, {1.8, 2}, {1.9, 5}, {1.3, 4}},
       {{1.1, 0}, {1.5, 3}, {2.2, 1}, {1.8, 2}, {1.9, 5}, {1.3, 4}}},
  };
  for (const auto& c : cases) {
    const std::vector<PlotPoint> kept = reduce_to_pixel_columns(c.points);
    ASSERT_EQ(kept.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_TRUE(same(kept[i], c.want[i])) << c.name << " point " << i;
    }
  }
}

}  // namespace
}  // namespace smproc::tools
