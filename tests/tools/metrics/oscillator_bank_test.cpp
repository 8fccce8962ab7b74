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
      std::vector<std::vector<double>> want_u(t.size(), std::vector<double>(n));
      std::vector<double> want_peak(t.size());
      for (std::size_t k = 0; k < t.size(); ++k) {
        steps.push_back(oscillator_step(t[k], damping, dt));
        oscillator_displacement(rec.acc, dt, t[k], damping, want_u[k]);
        for (double u : want_u[k]) {
          want_peak[k] = std::max(want_peak[k], std::fabs(u));
        }
      }
      for (VectorKernel kernel : kVectorKernels) {
        if (!vector_kernel_available(kernel)) continue;
        const auto label = ::testing::Message()
                           << rec.name << ", " << count << " periods, kernel "
                           << static_cast<int>(kernel);
        EXPECT_EQ(peak_responses(steps, rec.acc, kernel), want_peak) << label;
        // In pieces of 97 samples, the responses written sample by sample.
        OscillatorBank bank(steps, kernel);
        std::vector<double> rows(bank.row() * 97);
        std::size_t differ = 0;
        for (std::size_t begin = 0; begin < n; begin += 97) {
          const std::size_t end = std::min(n, begin + 97);
          bank.advance(rec.acc, begin, end,
                       std::span(rows).first(bank.row() * (end - begin)));
          for (std::size_t i = begin; i < end; ++i) {
            for (std::size_t k = 0; k < t.size(); ++k) {
              differ += rows[(i - begin) * bank.row() + k] != want_u[k][i];
            }
          }
        }
        EXPECT_EQ(differ, 0u) << label;
        EXPECT_EQ(bank.peaks(), want_peak) << label;
      }
    }
  }
}

// A stretch run again from the state saved at its start gives the same
// responses: what the rotation's second look at a record relies on.
TEST(OscillatorBankTest, ARestoredStateRunsAStretchAgain) {
  const std::vector<double> acc = noise(500);
  const std::vector<OscillatorStep> steps = {oscillator_step(0.3, 0.05, 0.01),
                                             oscillator_step(2.0, 0.02, 0.01)};
  OscillatorBank bank(steps);
  bank.advance(acc, 0, 200);
  const OscillatorBank::State start = bank.state();
  bank.advance(acc, 200, 500);
  bank.restore(start);
  std::vector<double> again(bank.row() * 300);
  bank.advance(acc, 200, 500, again);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    std::vector<double> want(acc.size());
    oscillator_displacement(acc, 0.01, k == 0 ? 0.3 : 2.0, k == 0 ? 0.05 : 0.02,
                            want);
    for (std::size_t i = 200; i < 500; ++i) {
      EXPECT_EQ(again[(i - 200) * bank.row() + k], want[i]) << k << " " << i;
    }
  }
}

TEST(OscillatorBankTest, AnEmptyRecordHasNoResponse) {
  const std::vector<OscillatorStep> steps(3, oscillator_step(1.0, 0.05, 0.01));
  EXPECT_EQ(peak_responses(steps, {}), std::vector<double>(3, 0.0));
}

}  // namespace
}  // namespace smproc::metrics
