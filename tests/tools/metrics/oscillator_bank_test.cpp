// The oscillators run side by side against the one-oscillator loop: every
// kernel this processor can run gives its peaks and responses bit for bit,
// on a real record and on noise, for bank sizes that fill groups of lanes
// exactly and ones that leave lanes over.
#include "metrics/oscillator_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "metrics/oscillator.h"
#include "metrics/record_folder.h"
#include "metrics/response_spectrum.h"

namespace smproc::metrics {
namespace {

std::vector<double> knet_ns() {
  RecordFolder r;
  std::string err;
  EXPECT_TRUE(read_record_folder(
      std::string(SMPROC_SOURCE_DIR) + "/examples/knet-aom006", &r, &err))
      << err;
  return r.samples.values[0];
}

std::vector<double> noise(std::size_t n) {
  std::mt19937 gen(11);
  std::normal_distribution<double> d(0, 50);
  std::vector<double> a(n);
  for (double& x : a) x = d(gen);
  return a;
}

// The first `count` standard periods, or all of them.
std::vector<double> periods(std::size_t count) {
  const auto all = standard_periods();
  return {all.begin(), all.begin() + std::min(count, all.size())};
}

TEST(OscillatorBankTest, EveryKernelGivesTheOneOscillatorLoopsBits) {
  const struct {
    const char* name;
    std::vector<double> acc;
  } records[] = {{"AOM006 NS", knet_ns()},
                 {"noise", noise(3001)},
                 {"one sample", {4.0}},
                 {"two samples", {0.0, -2.5}}};
  const double dt = 0.01;
  const double damping = 0.05;
  for (const auto& rec : records) {
    const std::size_t n = rec.acc.size();
    for (std::size_t count : {1u, 5u, 16u, 33u, 105u}) {
      const std::vector<double> t = periods(count);
      std::vector<OscillatorStep> steps;
      std::vector<double> want_u(t.size() * n);
      std::vector<double> want_peak(t.size());
      for (std::size_t k = 0; k < t.size(); ++k) {
        steps.push_back(oscillator_step(t[k], damping, dt));
        const std::span<double> row(want_u.data() + k * n, n);
        oscillator_displacement(rec.acc, dt, t[k], damping, row);
        for (double u : row)
          want_peak[k] = std::max(want_peak[k], std::fabs(u));
      }
      for (VectorKernel kernel : kVectorKernels) {
        if (!vector_kernel_available(kernel)) continue;
        std::vector<double> peak(t.size(), -1.0);
        std::vector<double> u(t.size() * n, -1.0);
        run_oscillators(steps, rec.acc, peak, u, kernel);
        std::vector<double> peak_only(t.size(), -1.0);
        run_oscillators(steps, rec.acc, peak_only, {}, kernel);
        const auto label = ::testing::Message()
                           << rec.name << ", " << count << " periods, kernel "
                           << static_cast<int>(kernel);
        EXPECT_EQ(peak, want_peak) << label;
        EXPECT_EQ(peak_only, want_peak) << label;
        EXPECT_EQ(u, want_u) << label;
      }
    }
  }
}

TEST(OscillatorBankTest, AnEmptyRecordHasNoResponse) {
  const std::vector<OscillatorStep> steps(3, oscillator_step(1.0, 0.05, 0.01));
  std::vector<double> peak(3, -1.0);
  run_oscillators(steps, {}, peak);
  EXPECT_EQ(peak, std::vector<double>(3, 0.0));
}

}  // namespace
}  // namespace smproc::metrics
