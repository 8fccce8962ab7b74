// Resampling to 100 Hz: analytic sines keep amplitude and phase, what lies
// above the new Nyquist frequency is gone, real records keep their peak
// where it was, and a record at 100 Hz is copied value for value.
#include "convert/resampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "common/lines.h"
#include "convert/file_groups.h"
#include "convert/record_conversion.h"
#include "support/format_samples.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

std::vector<double> sine(double f, double rate, double seconds,
                         double phase = 0.3) {
  std::vector<double> x(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::sin(2 * kPi * f * static_cast<double>(i) / rate + phase);
  }
  return x;
}

struct Fit {
  double amplitude;
  double phase;  // radians
};

// Least squares of x = a sin(2 pi f t) + b cos(2 pi f t) over samples
// [skip, n - skip), the edges left out for the filter's start and end.
Fit fit_sine(const std::vector<double>& x, double f, double rate,
             std::size_t skip) {
  double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
  for (std::size_t i = skip; i + skip < x.size(); ++i) {
    const double w = 2 * kPi * f * static_cast<double>(i) / rate;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s;
    cc += c * c;
    sc += s * c;
    xs += x[i] * s;
    xc += x[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det;
  const double b = (xc * ss - xs * sc) / det;
  return {std::hypot(a, b), std::atan2(b, a)};
}

TEST(ResamplingTest, SinesKeepAmplitudeAndPhase) {
  const struct {
    double from;
    double f;
  } cases[] = {{200, 1}, {200, 10}, {200, 40}, {50, 1}, {50, 10}, {50, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " Hz, sine at " +
                 std::to_string(c.f) + " Hz");
    const double phase = 0.3;
    const std::vector<double> in = sine(c.f, c.from, 20, phase);
    std::vector<double> out;
    std::string err;
    ASSERT_TRUE(resample(in, c.from, 100, &out, &err)) << err;
    EXPECT_EQ(out.size(), resampled_count(in.size(), c.from, 100));
    const Fit fit = fit_sine(out, c.f, 100, 200);
    EXPECT_NEAR(fit.amplitude, 1.0, 1e-3);
    double cycles = (fit.phase - phase) / (2 * kPi);
    cycles -= std::round(cycles);
    EXPECT_LT(std::abs(cycles), 1e-3);
  }
}

TEST(ResamplingTest, NothingAboveTheNewNyquistFrequencyFoldsBack) {
  const double rate = 200;
  std::vector<double> in(static_cast<std::size_t>(20 * rate), 0.0);
  for (double f : {52.0, 60.0, 75.0, 90.0}) {
    const std::vector<double> s = sine(f, rate, 20);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] += s[i];
  }
  std::vector<double> out;
  std::string err;
  ASSERT_TRUE(resample(in, rate, 100, &out, &err)) << err;
  double energy_in = 0, energy_out = 0;
  for (std::size_t i = 400; i + 400 < in.size(); ++i)
    energy_in += in[i] * in[i];
  for (std::size_t i = 200; i + 200 < out.size(); ++i) {
    energy_out += out[i] * out[i];
  }
  // Per sample: the output has half as many.
  const double ratio = (energy_out / static_cast<double>(out.size() - 400)) /
                       (energy_in / static_cast<double>(in.size() - 800));
  EXPECT_LT(10 * std::log10(ratio), -80.0);
}

using smproc::testing::files_in;

std::size_t peak_index(const std::vector<double>& x) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > std::abs(x[k])) k = i;
  }
  return k;
}

// Three channels hold part of their peak above 50 Hz or between the
// samples that stay at 100 Hz; for them the reference is the peak of the
// record low-passed at 50 Hz by an ideal filter and taken every second
// sample (computed independently with a discrete Fourier transform).
struct LowPassedPeak {
  const char* folder;
  const char* channel;
  double gal;
};
constexpr LowPassedPeak kLowPassedPeaks[] = {
    {"cosmos_v1", "Up", 46.193928},
    {"cosmos_v1", "90 deg", 56.636134},
    {"geonet_v1a", "Up", 2676.2890},
};

TEST(ResamplingTest, RealRecordsKeepTheirPeakAndItsTime) {
  for (const char* folder :
       {"peer_at2", "cosmos_v1", "esm", "smc", "geonet_v1a"}) {
    const std::vector<FileGroup> groups =
        group_files(files_in(folder), {}).groups;
    ASSERT_EQ(groups.size(), 1u) << folder;
    for (const Channel& c : groups[0].channels) {
      SCOPED_TRACE(std::string(folder) + " " + c.name);
      ASSERT_EQ(1 / c.interval, 200.0);
      std::vector<double> out;
      std::string err;
      ASSERT_TRUE(resample(c.gal, 200, 100, &out, &err)) << err;
      const std::size_t k = peak_index(c.gal), j = peak_index(out);
      double reference = std::abs(c.gal[k]);
      for (const LowPassedPeak& p : kLowPassedPeaks) {
        if (p.folder == std::string_view(folder) && p.channel == c.name) {
          reference = p.gal;
        }
      }
      EXPECT_NEAR(std::abs(out[j]), reference, 0.02 * reference);
      // Time of the peak, in 100 Hz samples.
      EXPECT_LE(std::abs(static_cast<double>(j) - static_cast<double>(k) / 2),
                1.0);
    }
  }
}

TEST(ResamplingTest, ARecordAt100HzIsCopiedValueForValue) {
  std::vector<Channel> channels(3);
  const char* names[] = {"N", "E", "Z"};
  for (std::size_t k = 0; k < 3; ++k) {
    Channel& c = channels[k];
    c.source = "rec";
    c.station = "STA";
    c.format = "test";
    c.name = names[k];
    c.vertical = k == 2;
    if (k < 2) c.azimuth = k == 0 ? 0.0 : 90.0;
    c.interval = 0.01;
    c.unit = "gal";
    for (int i = 0; i < 1000; ++i) {
      c.gal.push_back(std::sin(0.37 * i + static_cast<double>(k)) / 3.0 +
                      1e-7 * i);
    }
  }
  ConvertedRecord record;
  std::string err;
  ASSERT_TRUE(convert_channels(channels, {}, &record, &err)) << err;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::vector<std::string_view> lines = split_lines(record.texts[k]);
    std::vector<double> values;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      std::string_view rest = lines[i];
      while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        double v = 0;
        const auto r =
            std::from_chars(rest.data(), rest.data() + rest.size(), v);
        values.push_back(v);
        rest.remove_prefix(static_cast<std::size_t>(r.ptr - rest.data()));
      }
    }
    EXPECT_EQ(values, channels[k].gal);
    EXPECT_EQ(lines[1].find("resampled"), std::string_view::npos);
  }
}

}  // namespace
}  // namespace smproc::tools

namespace smproc::tools {
namespace {

// A record that starts or ends away from zero keeps its level at its edges:
// the filter's zeros beyond the record must not pull the first and last
// samples towards zero.
TEST(ResamplingTest, LevelsAtTheEdgesSurvive) {
  const struct {
    const char* what;
    double start_level, end_level;
    double rate;
  } cases[] = {
      {"constant 84.52 gal at 200 Hz", 84.52, 84.52, 200},
      {"from 84.52 to -12 gal at 200 Hz", 84.52, -12, 200},
      {"constant -3 gal at 250 Hz", -3, -3, 250},
      {"constant 7 gal at 50 Hz", 7, 7, 50},
  };
  for (const auto& c : cases) {
    // Ten seconds: the level, a 2 Hz wave of 1 gal in the middle, the end
    // level reached linearly.
    const auto n = static_cast<std::size_t>(10 * c.rate) + 1;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / c.rate;
      const double wave =
          t > 4 && t < 6 ? std::sin(2 * kPi * 2 * (t - 4)) : 0.0;
      x[i] = c.start_level + (c.end_level - c.start_level) * t / 10 + wave;
    }
    std::vector<double> out;
    std::string err;
    ASSERT_TRUE(resample(x, c.rate, 100, &out, &err)) << err;
    ASSERT_EQ(out.size(), 1001u) << c.what;
    EXPECT_NEAR(out.front(), c.start_level, 0.01 * std::abs(c.start_level))
        << c.what;
    EXPECT_NEAR(out.back(), c.end_level, 0.01 * std::abs(c.end_level))
        << c.what;
    // Half a second in, the line alone: no ringing from the edges.
    EXPECT_NEAR(out[50], c.start_level + (c.end_level - c.start_level) * 0.05,
                1e-3)
        << c.what;
  }
}

}  // namespace
}  // namespace smproc::tools
