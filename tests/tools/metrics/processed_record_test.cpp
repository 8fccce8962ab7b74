// The record as the run processes it, at any rate, against closed forms:
// offset and polarity, the band-pass gain of the program's filter, and
// velocity and displacement integrated in the frequency domain; the
// full-rate copy's reader; CAV between samples, peaks on an edge sample and
// the oscillator's peak between samples.
#include "metrics/processed_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "metrics/cav.h"
#include "metrics/full_rate_record.h"
#include "metrics/record_metrics.h"
#include "support/child_process.h"

namespace smproc::metrics {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

constexpr double kPi = std::numbers::pi;

// Three equal components: amplitude·sin(2π f t) for each (amplitude, f).
ThreeComponents sines(const std::vector<std::pair<double, double>>& parts,
                      std::size_t n, double dt) {
  ThreeComponents t;
  t.dt = dt;
  for (auto& v : t.values) {
    v.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      for (const auto& [amplitude, f] : parts) {
        v[i] += amplitude * std::sin(2 * kPi * f * static_cast<double>(i) * dt);
      }
    }
  }
  return t;
}

double largest_difference(const std::vector<double>& a,
                          const std::vector<double>& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    d = std::max(d, std::fabs(a[i] - b[i]));
  }
  return d;
}

// A sine on a bin of the transform (4096 samples at 200 Hz, f = q/(n·dt)):
// in the pass band it passes unchanged; integrated it is -A/ω·cos ωt, twice
// -A/ω²·sin ωt. A second sine in the rising edge keeps the gain
// (f - fL1)/(fL2 - fL1) of the trapezoid, one below fL1 is gone.
TEST(ProcessedRecordTest, BandPassAndIntegrationOfSinesOnBins) {
  const std::size_t n = 4096;
  const double dt = 0.005;
  const double df = 1 / (static_cast<double>(n) * dt);  // 0.048828125 Hz
  const double pass = 40 * df, edge = 6 * df, stop = 2 * df;
  const std::array<double, 4> corners = {4 * df, 8 * df, 30.0, 40.0};
  const double gain = (edge - corners[0]) / (corners[1] - corners[0]);  // 0.5
  ProcessingPlan plan;
  plan.corners = corners;
  const ProcessedRecord p = process_record(
      sines({{3.0, pass}, {2.0, edge}, {5.0, stop}}, n, dt), plan);
  const ThreeComponents expected_acc =
      sines({{3.0, pass}, {2.0 * gain, edge}}, n, dt);
  const double w1 = 2 * kPi * pass, w2 = 2 * kPi * edge;
  std::vector<double> vel(n), dis(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt;
    vel[i] = -3.0 / w1 * std::cos(w1 * t) - 2.0 * gain / w2 * std::cos(w2 * t);
    dis[i] = -3.0 / (w1 * w1) * std::sin(w1 * t) -
             2.0 * gain / (w2 * w2) * std::sin(w2 * t);
  }
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_LT(
        largest_difference(p.acceleration.values[c], expected_acc.values[c]),
        5e-8);  // the transform's pi deviates by 4e-10
    EXPECT_LT(largest_difference(p.velocity.values[c], vel), 1e-8);
    EXPECT_LT(largest_difference(p.displacement.values[c], dis), 1e-8);
  }
  EXPECT_EQ(p.velocity.dt, dt);
}

// The offset is the first sample (not the mean), and the chosen components
// change sign; without corners nothing else changes.
TEST(ProcessedRecordTest, OffsetIsTheFirstSampleAndPolarityIsPerComponent) {
  ThreeComponents t;
  t.dt = 0.01;
  t.values = {std::vector<double>{5, 6, 7, 8, 9},
              std::vector<double>{-1, 0, 3, 0, 0},
              std::vector<double>{2, 2, 2, 2, 4}};
  ProcessingPlan plan;
  plan.negate = {true, false, true};
  const ProcessedRecord p = process_record(t, plan);
  EXPECT_EQ(p.acceleration.values[0], (std::vector<double>{0, -1, -2, -3, -4}));
  EXPECT_EQ(p.acceleration.values[1], (std::vector<double>{0, 1, 4, 1, 1}));
  EXPECT_EQ(p.acceleration.values[2], (std::vector<double>{0, 0, 0, 0, -2}));
  EXPECT_EQ(transform_length(5), 8u);
  EXPECT_EQ(transform_length(1), 4u);
  EXPECT_EQ(transform_length(32768), 32768u);
}

std::string le_bytes(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) out += static_cast<char>(bits >> (8 * k));
  }
  return out;
}

TEST(FullRateRecordTest, ReadsTheDescribedCopyAndRefusesOthers) {
  ScratchDir dir;
  const fs::path file = dir.path() / "full_rate.f64";
  write_file(file, le_bytes({1.5, -2, 3, 0.25, 1e-300, -7}));
  ThreeComponents t;
  std::string err;
  ASSERT_TRUE(read_full_rate_record({file, 200, 2}, &t, &err)) << err;
  EXPECT_EQ(t.dt, 0.005);
  EXPECT_EQ(t.values[0], (std::vector<double>{1.5, -2}));
  EXPECT_EQ(t.values[1], (std::vector<double>{3, 0.25}));
  EXPECT_EQ(t.values[2], (std::vector<double>{1e-300, -7}));

  write_file(dir.path() / "nan.f64",
             le_bytes({0, 0, std::numeric_limits<double>::quiet_NaN()}));
  const struct {
    FullRateCopy copy;
    std::string message;
  } bad[] = {
      {{file, 200, 3},
       "holds 48 bytes; the record description gives 3 "
       "components of 3 float64 samples, 72 bytes"},
      {{file, 0, 2}, "no usable sampling rate"},
      {{file, 200, 0}, "gives 0 samples per component"},
      {{file, 200, kMostFullRateSamples + 1}, "samples per component"},
      {{dir.path() / "missing.f64", 200, 2}, "missing.f64: cannot read: "},
      {{dir.path() / "nan.f64", 100, 1}, "sample 1 of UD is not a finite"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(read_full_rate_record(c.copy, &t, &err)) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos)
        << err << " | " << c.message;
  }
}

TEST(FullRateRecordTest, FindsTheCopyTheDescriptionNames) {
  const fs::path folder = "/records/a";
  const struct {
    std::optional<std::string> file;  // nothing: no copy described
    bool ok;
  } cases[] = {
      {std::nullopt, true}, {"full_rate.f64", true},
      {"../x.f64", false},  {"sub/x.f64", false},
      {"", false},          {"..", false},
  };
  for (const auto& c : cases) {
    tools::RecordDescription d;
    if (c.file) {
      d.full_rate = tools::FullRateDescription{};
      d.full_rate->file = *c.file;
      d.full_rate->rate_hz = 200;
      d.full_rate->samples = 10;
    }
    std::optional<FullRateCopy> copy;
    std::string err;
    EXPECT_EQ(full_rate_copy_of(folder, d, &copy, &err), c.ok)
        << c.file.value_or("none");
    EXPECT_EQ(copy.has_value(), c.ok && c.file.has_value());
    if (copy) {
      EXPECT_EQ(copy->file, folder / "full_rate.f64");
      EXPECT_EQ(copy->rate_hz, 200);
      EXPECT_EQ(copy->samples, 10u);
    }
  }
}

// CAV of two samples, a0 then a1, dt = 0.5: the area under |a| of the
// straight line between them, a triangle on each side of a crossing.
TEST(CavTest, ExactIntegralOfTheLineBetweenSamples) {
  const struct {
    double a0, a1, cav;
  } cases[] = {
      {1, 1, 0.5},       {0, 3, 0.75},       {-2, -2, 1.0}, {1, -1, 0.25},
      {2, -1, 5.0 / 12}, {-3, 1, 10.0 / 16}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(
        cumulative_absolute_velocity(std::vector<double>{c.a0, c.a1}, 0.5),
        c.cav)
        << c.a0 << ' ' << c.a1;
  }
}

// A peak on the first or last sample is flagged; one inside is not.
TEST(RecordMetricsTest, FlagsPeaksOnAnEdgeSample) {
  MetricsRequest request;
  ThreeComponents t;
  t.dt = 0.01;
  t.values = {std::vector<double>{9, 1, -2, 0},
              std::vector<double>{0, 1, -2, 5},
              std::vector<double>{0, 3, -2, 0}};
  request.acceleration = t;
  request.periods = {0.1};
  const RecordMetrics m = compute_record_metrics(request);
  EXPECT_TRUE(m.rows[0].pga_at_edge);
  EXPECT_TRUE(m.rows[1].pga_at_edge);
  EXPECT_FALSE(m.rows[2].pga_at_edge);
  EXPECT_FALSE(m.rows[0].pgv_at_edge);  // no velocity given
}

// An undamped oscillator of period 1 s under a constant acceleration a0
// from rest: u = -a0/ω²·(1 - cos ωt), largest at t = 0.5 s, where PSA =
// ω²·|u| = 2·a0. With samples 0.3 s apart the samples miss it (at 0.6 s:
// a0·(1 - cos 216°)); three points per interval land on it.
TEST(RecordMetricsTest, OscillatorPeakBetweenSamples) {
  const double a0 = 2.0;
  ThreeComponents t;
  t.dt = 0.3;
  for (auto& v : t.values) v.assign(5, a0);
  MetricsRequest request;
  request.acceleration = t;
  request.periods = {1.0};
  request.dampings = {0.0};
  const auto psa_ns = [](const RecordMetrics& m) {
    return m.spectra.front().ordinate.psa;
  };
  EXPECT_NEAR(psa_ns(compute_record_metrics(request)),
              a0 * (1 - std::cos(2 * kPi * 0.6)), 1e-9);
  request.oscillator_substeps = 3;
  EXPECT_NEAR(psa_ns(compute_record_metrics(request)), 2 * a0, 1e-9);
}

}  // namespace
}  // namespace smproc::metrics
