#include "spectral/inverse_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "layout/record_files.h"
#include "run/run_state.h"
#include "spectral/forward_spectra.h"
#include "support/record_fixture.h"

namespace smproc {
namespace {

// The run state's arrays for three components, with a sentinel in the
// output arrays so that untouched elements show.
struct Arrays {
  static constexpr double kSentinel = -123.25;
  std::array<std::vector<double>, kComponents> xr;
  std::array<std::vector<double>, kComponents> x;
  std::array<std::vector<Complex>, kComponents> fx;

  explicit Arrays(std::size_t n) {
    for (auto& v : xr) v.assign(n, 0.0);
    for (auto& v : x) v.assign(n, kSentinel);
    for (auto& v : fx) v.assign(n, Complex{0.0, 0.0});
  }
  SampleSpans samples() { return {xr[0], xr[1], xr[2]}; }
  SampleSpans outputs() { return {x[0], x[1], x[2]}; }
  SpectrumSpans spectra() { return {fx[0], fx[1], fx[2]}; }
};

TEST(InverseTransformTest, SingleBinSpectra) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int nf;
    std::vector<Complex> bins;      // bins 1..nf before the stage
    std::vector<double> times_dur;  // expected xr(1..nf) · dur
    double tolerance;               // on xr(i) · dur; 0: exact
  };
  const Case cases[] = {
      // Only the real part of bin 1 reaches the samples, undivided.
      {"zero-frequency bin",
       8,
       {{3, -7}, {}, {}, {}, {}, {}, {}, {}},
       {3, 3, 3, 3, 3, 3, 3, 3},
       0},
      // The folding bin's imaginary part is dropped with the result's.
      {"imaginary folding bin",
       8,
       {{}, {}, {}, {}, {0, 2.5}, {}, {}, {}},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0},
      {"real folding bin alternates",
       8,
       {{}, {}, {}, {}, {3, 2.5}, {}, {}, {}},
       {3, -3, 3, -3, 3, -3, 3, -3},
       0},
      // Bin 4 is rebuilt as the conjugate of bin 2 (its old value would
      // spread not-a-number everywhere); bins 1 and 3 are used as they are.
      // kPai puts each factor off by about 2.1e-10, times |bin 2| twice.
      {"mirror with nf 4",
       4,
       {{}, {1, 2}, {}, {nan, nan}},
       {2, -4, -2, 4},
       1e-9},
  };
  for (const Case& c : cases) {
    const std::size_t nf = static_cast<std::size_t>(c.nf);
    const double dur = c.nf * kDt;
    const int nt = c.nf - 3;
    Arrays arrays(nf + 2);
    for (auto& spectrum : arrays.fx) {
      std::copy(c.bins.begin(), c.bins.end(), spectrum.begin());
    }
    inverse_transform(c.nf, dur, nt, arrays.spectra(), arrays.samples(),
                      arrays.outputs());
    for (std::size_t k = 0; k < kComponents; ++k) {
      for (std::size_t i = 0; i < nf; ++i) {
        EXPECT_NEAR(arrays.xr[k][i], c.times_dur[i] / dur, c.tolerance / dur)
            << c.name << " component " << k << " sample " << i + 1;
      }
      for (std::size_t i = 0; i < nf + 2; ++i) {
        const double expected = i < static_cast<std::size_t>(nt)
                                    ? arrays.xr[k][i]
                                    : Arrays::kSentinel;
        EXPECT_EQ(arrays.x[k][i], expected)
            << c.name << " component " << k << " output " << i + 1;
      }
    }
  }
}

TEST(InverseTransformTest, ForwardThenInverseReturnsARealRecord) {
  std::vector<double> record = testing::read_record(testing::knet_ns_path());
  ASSERT_EQ(record.size(), 11400u);
  const double first = record[0];
  for (double& v : record) v -= first;

  const int nt = static_cast<int>(record.size());
  const std::optional<TransformLength> length = choose_transform_length(nt);
  ASSERT_TRUE(length.has_value());
  ASSERT_EQ(length->nf, 16384);
  const std::size_t nf = static_cast<std::size_t>(length->nf);

  Arrays arrays(static_cast<std::size_t>(kCapacity));
  for (auto& v : arrays.xr) std::copy(record.begin(), record.end(), v.begin());
  const FrequencyGrid grid =
      forward_spectra(nt, length->nf, kDt, arrays.samples(), arrays.spectra());
  inverse_transform(length->nf, grid.dur, nt, arrays.spectra(),
                    arrays.samples(), arrays.outputs());

  // kPai's deviation from pi leaves a few 1e-9 of the largest magnitude.
  double largest = 0.0;
  for (const double v : record) largest = std::max(largest, std::abs(v));
  const double tolerance = 5e-9 * largest;
  for (std::size_t k = 0; k < kComponents; ++k) {
    double worst = 0.0;
    for (std::size_t i = 0; i < nf; ++i) {
      const double input = i < record.size() ? record[i] : 0.0;
      worst = std::max(worst, std::abs(arrays.xr[k][i] - input));
      if (i < record.size()) {
        EXPECT_EQ(arrays.x[k][i], arrays.xr[k][i]);
      }
    }
    EXPECT_LE(worst, tolerance) << "component " << k;
    EXPECT_EQ(arrays.x[k][record.size()], Arrays::kSentinel);
  }
}

}  // namespace
}  // namespace smproc
