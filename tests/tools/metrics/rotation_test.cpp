// Peaks over rotation angles: closed forms, the definition scanned in full,
// invariance under a rotation of the sensor, and the geometric mean.
#include "metrics/rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "metrics/oscillator.h"
#include "metrics/record_folder.h"
#include "metrics/response_spectrum.h"

namespace smproc::metrics {
namespace {

constexpr double kPi = std::numbers::pi;

struct ComponentPair {
  std::vector<double> x, y;
};

ComponentPair two_horizontals(std::size_t n) {
  ComponentPair p{std::vector<double>(n), std::vector<double>(n)};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 0.01 * static_cast<double>(i);
    p.x[i] = std::sin(2 * kPi * 1.3 * t) * std::exp(-t / 10) +
             0.3 * std::sin(2 * kPi * 0.7 * t + 1);
    p.y[i] = 0.7 * std::cos(2 * kPi * 2.1 * t) * std::exp(-t / 8) +
             0.2 * std::sin(2 * kPi * 0.4 * t);
  }
  return p;
}

ComponentPair rotated(const ComponentPair& p, double degrees) {
  const double c = std::cos(degrees * kPi / 180);
  const double s = std::sin(degrees * kPi / 180);
  ComponentPair r{std::vector<double>(p.x.size()),
                  std::vector<double>(p.x.size())};
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    r.x[i] = c * p.x[i] + s * p.y[i];
    r.y[i] = -s * p.x[i] + c * p.y[i];
  }
  return r;
}

TEST(RotationTest, CircularMotionHasTheSamePeakAtEveryAngle) {
  // 720 samples a turn: every one of the 180 angles meets a sample.
  ComponentPair p{std::vector<double>(1440), std::vector<double>(1440)};
  for (std::size_t i = 0; i < 1440; ++i) {
    const double phase = 2 * kPi * static_cast<double>(i) / 720;
    p.x[i] = 2.5 * std::cos(phase);
    p.y[i] = 2.5 * std::sin(phase);
  }
  const RotDPeaks r = rotd_peaks(p.x, p.y);
  EXPECT_NEAR(r.rotd50, 2.5, 1e-12);
  EXPECT_NEAR(r.rotd100, 2.5, 1e-12);
}

// Motion along one line at φ: the peak at angle θ is A·|cos(θ - φ)|. Of the
// 180 one-degree angles, the 90th and 91st smallest are both 45° from the
// line, so RotD50 = A·cos 45°, RotD100 = A at θ = φ.
TEST(RotationTest, MotionAlongOneLine) {
  for (double phi : {0.0, 30.0, 117.0}) {
    ComponentPair p{std::vector<double>(500), std::vector<double>(500)};
    double peak = 0;
    for (std::size_t i = 0; i < 500; ++i) {
      const double s = 3 * std::sin(0.05 * static_cast<double>(i)) *
                       std::exp(-0.004 * static_cast<double>(i));
      p.x[i] = s * std::cos(phi * kPi / 180);
      p.y[i] = s * std::sin(phi * kPi / 180);
      peak = std::max(peak, std::fabs(s));
    }
    const RotDPeaks r = rotd_peaks(p.x, p.y);
    EXPECT_NEAR(r.rotd100, peak, 1e-12);
    EXPECT_NEAR(r.angle100, phi, 1e-9);
    EXPECT_NEAR(r.rotd50, peak * std::cos(kPi / 4), 1e-12);
  }
}

// The definition: every sample scanned for every angle.
RotDPeaks plain_rotd(const std::vector<double>& x, const std::vector<double>& y,
                     int angles) {
  std::vector<double> peaks;
  for (int k = 0; k < angles; ++k) {
    const double theta = k * kPi / angles;
    double pk = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      pk = std::max(pk,
                    std::fabs(x[i] * std::cos(theta) + y[i] * std::sin(theta)));
    }
    peaks.push_back(pk);
  }
  RotDPeaks r;
  r.rotd100 = *std::max_element(peaks.begin(), peaks.end());
  std::sort(peaks.begin(), peaks.end());
  const auto m = static_cast<std::size_t>(angles);
  r.rotd50 = m % 2 ? peaks[m / 2] : (peaks[m / 2 - 1] + peaks[m / 2]) / 2;
  return r;
}

ComponentPair knet_horizontals() {
  RecordFolder r;
  std::string err;
  EXPECT_TRUE(read_record_folder(
      std::string(SMPROC_SOURCE_DIR) + "/examples/knet-aom006", &r, &err))
      << err;
  return {r.samples.values[0], r.samples.values[1]};
}

// The oscillator's responses to both components.
ComponentPair responses(const ComponentPair& acc, double period) {
  ComponentPair u{std::vector<double>(acc.x.size()),
                  std::vector<double>(acc.x.size())};
  oscillator_displacement(acc.x, 0.01, period, 0.05, u.x);
  oscillator_displacement(acc.y, 0.01, period, 0.05, u.y);
  return u;
}

// Real motion (a K-NET record and oscillator responses to it, from nearly
// straight to nearly round paths), noise, and a path along one line: the
// hull of the few samples that can be peaks gives the definition's values.
TEST(RotationTest, EqualsThePlainLoopOnRealAndRandomRecords) {
  const ComponentPair knet = knet_horizontals();
  std::mt19937 gen(3);
  std::normal_distribution<double> noise;
  ComponentPair random{std::vector<double>(5000), std::vector<double>(5000)};
  for (std::size_t i = 0; i < 5000; ++i) {
    random.x[i] = noise(gen);
    random.y[i] = noise(gen);
  }
  ComponentPair line{std::vector<double>(2000), std::vector<double>(2000)};
  for (std::size_t i = 0; i < 2000; ++i) {
    line.x[i] = std::sin(0.01 * static_cast<double>(i * i));
    line.y[i] = -0.5 * line.x[i];
  }
  const struct {
    const char* name;
    ComponentPair p;
  } cases[] = {{"AOM006 acceleration", knet},
               {"AOM006 T 0.05 s", responses(knet, 0.05)},
               {"AOM006 T 0.3 s", responses(knet, 0.3)},
               {"AOM006 T 2 s", responses(knet, 2.0)},
               {"AOM006 T 10 s", responses(knet, 10.0)},
               {"noise", random},
               {"one line", line}};
  for (const auto& c : cases) {
    for (int angles : {180, 7}) {
      const RotDPeaks want = plain_rotd(c.p.x, c.p.y, angles);
      const RotDPeaks got = rotd_peaks(c.p.x, c.p.y, angles);
      EXPECT_NEAR(got.rotd50, want.rotd50, 1e-12 * want.rotd50) << c.name;
      EXPECT_NEAR(got.rotd100, want.rotd100, 1e-12 * want.rotd100) << c.name;
    }
  }
  // The spectra, whose responses are rotated many periods at once and in
  // pieces (only the pieces holding a largest value scanned for the
  // extreme points), against the definition on each period's responses:
  // on the record, on noise, and on the record twice over, whose largest
  // values come twice.
  ComponentPair twice = knet;
  twice.x.insert(twice.x.end(), knet.x.begin(), knet.x.end());
  twice.y.insert(twice.y.end(), knet.y.begin(), knet.y.end());
  const std::vector<double> periods = {0.05, 0.3, 1.0, 2.0, 10.0};
  for (const ComponentPair* p :
       {&knet, static_cast<const ComponentPair*>(&random),
        static_cast<const ComponentPair*>(&twice)}) {
    const RotDSpectra s =
        rotd_response_spectra(p->x, p->y, 0.01, periods, 0.05);
    for (std::size_t k = 0; k < periods.size(); ++k) {
      const ComponentPair u = responses(*p, periods[k]);
      const RotDPeaks want = plain_rotd(u.x, u.y, 180);
      EXPECT_NEAR(s.rotd50[k].sd, want.rotd50, 1e-12 * want.rotd50) << k;
      EXPECT_NEAR(s.rotd100[k].sd, want.rotd100, 1e-12 * want.rotd100) << k;
    }
  }
  // Each component's own spectrum on the way: exactly response_spectrum's,
  // at every standard period, on the record and on noise.
  for (const ComponentPair* p :
       {&knet, static_cast<const ComponentPair*>(&random)}) {
    const std::span<const double> all = standard_periods();
    const RotDSpectra r = rotd_response_spectra(p->x, p->y, 0.01, all, 0.05);
    const std::array<std::vector<SpectralOrdinate>, 2> own = {
        response_spectrum(p->x, 0.01, all, 0.05),
        response_spectrum(p->y, 0.01, all, 0.05)};
    for (std::size_t c = 0; c < 2; ++c) {
      ASSERT_EQ(r.components[c].size(), all.size());
      for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(r.components[c][k].sd, own[c][k].sd) << c << " " << k;
        EXPECT_EQ(r.components[c][k].psa, own[c][k].psa) << c << " " << k;
      }
    }
  }
}

// Only samples that can be some angle's peak are scanned; the result must
// be that of scanning every sample for every angle.
TEST(RotationTest, EqualsAFullScanOfEveryAngle) {
  std::mt19937 gen(7);
  std::normal_distribution<double> noise;
  for (std::size_t n : {1u, 2u, 17u, 1000u}) {
    for (int angles : {1, 7, 180}) {
      std::vector<double> x(n), y(n);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = noise(gen);
        y[i] = 0.3 * noise(gen) + 0.5 * x[i];
      }
      std::vector<double> peaks;
      for (int k = 0; k < angles; ++k) {
        const double theta = k * kPi / angles;
        double pk = 0;
        for (std::size_t i = 0; i < n; ++i) {
          pk = std::max(
              pk, std::fabs(x[i] * std::cos(theta) + y[i] * std::sin(theta)));
        }
        peaks.push_back(pk);
      }
      const double largest = *std::max_element(peaks.begin(), peaks.end());
      std::sort(peaks.begin(), peaks.end());
      const auto m = static_cast<std::size_t>(angles);
      const double median =
          m % 2 ? peaks[m / 2] : (peaks[m / 2 - 1] + peaks[m / 2]) / 2;
      const RotDPeaks r = rotd_peaks(x, y, angles);
      EXPECT_DOUBLE_EQ(r.rotd50, median) << n << " samples, " << angles;
      EXPECT_DOUBLE_EQ(r.rotd100, largest) << n << " samples, " << angles;
    }
  }
}

// Turning the sensor by a whole number of degrees only reorders the 180
// angles. Any other turn shifts them; the peak changes with the angle at
// most at the rate RotD100 per radian, so RotD50 moves by at most
// RotD100 × (half a degree).
TEST(RotationTest, RotatingTheSensorLeavesRotD50Unchanged) {
  const ComponentPair p = two_horizontals(3000);
  const RotDPeaks r0 = rotd_peaks(p.x, p.y);
  const double periods[] = {0.1, 0.5, 2.0};
  const RotDSpectra s0 = rotd_response_spectra(p.x, p.y, 0.01, periods, 0.05);
  const struct {
    double degrees;
    bool whole;
  } cases[] = {{30, true},      {77, true},   {-45, true},
               {12.345, false}, {0.5, false}, {133.7, false}};
  for (const auto& c : cases) {
    const ComponentPair q = rotated(p, c.degrees);
    const RotDPeaks r = rotd_peaks(q.x, q.y);
    const RotDSpectra s = rotd_response_spectra(q.x, q.y, 0.01, periods, 0.05);
    const double half_degree = 0.5 * kPi / 180;
    const double slack = c.whole ? 1e-12 : half_degree;
    EXPECT_NEAR(r.rotd50, r0.rotd50, slack * r0.rotd100) << c.degrees;
    EXPECT_NEAR(r.rotd100, r0.rotd100, slack * r0.rotd100) << c.degrees;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(s.rotd50[k].psa, s0.rotd50[k].psa, slack * s0.rotd100[k].psa)
          << c.degrees << " T " << periods[k];
    }
  }
}

TEST(RotationTest, GeometricMeanOfEqualComponentsIsThatComponent) {
  for (double v : {0.0, 1.5, -3.25, 1e-9}) {
    EXPECT_DOUBLE_EQ(geometric_mean(v, v), std::fabs(v));
    EXPECT_DOUBLE_EQ(geometric_mean(v, -v), std::fabs(v));
  }
  EXPECT_DOUBLE_EQ(geometric_mean(4, 9), 6);
}

}  // namespace
}  // namespace smproc::metrics
