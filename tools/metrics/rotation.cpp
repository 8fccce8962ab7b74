#include "metrics/rotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

namespace smproc::metrics {
namespace {

// Directions, evenly spread over 180°, whose peak samples start the search
// for a lower bound of every angle's peak.
constexpr std::size_t kSeedDirections = 12;

// |x cos θ + y sin θ| <= sqrt(x² + y²) up to rounding; a sample is passed
// over only when its magnitude is below the bound by more than this
// relative margin, far above the rounding of either side.
constexpr double kMargin = 1e-9;

}  // namespace

RotDPeaks rotd_peaks(std::span<const double> x, std::span<const double> y,
                     int angles) {
  RotDPeaks out;
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0 || angles < 1) return out;
  const auto m = static_cast<std::size_t>(angles);
  std::vector<double> c(m);
  std::vector<double> s(m);
  for (std::size_t k = 0; k < m; ++k) {
    const double theta =
        static_cast<double>(k) * std::numbers::pi / static_cast<double>(m);
    c[k] = std::cos(theta);
    s[k] = std::sin(theta);
  }

  // A sample can be an angle's peak only when its magnitude reaches that
  // peak. The samples that peak at a few directions bound every angle's
  // peak from below, so only samples at or above the smallest of those
  // bounds are scanned for every angle. The result is the same as a scan of
  // all samples.
  std::array<std::size_t, kSeedDirections> seed{};
  std::array<double, kSeedDirections> seed_peak{};
  std::array<double, kSeedDirections> sc{};
  std::array<double, kSeedDirections> ss{};
  for (std::size_t d = 0; d < kSeedDirections; ++d) {
    const double theta = static_cast<double>(d) * std::numbers::pi /
                         static_cast<double>(kSeedDirections);
    sc[d] = std::cos(theta);
    ss[d] = std::sin(theta);
  }
  std::vector<double> r2(n);
  for (std::size_t i = 0; i < n; ++i) {
    r2[i] = x[i] * x[i] + y[i] * y[i];
    for (std::size_t d = 0; d < kSeedDirections; ++d) {
      const double v = std::fabs(x[i] * sc[d] + y[i] * ss[d]);
      if (v > seed_peak[d]) {
        seed_peak[d] = v;
        seed[d] = i;
      }
    }
  }
  double bound = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < m; ++k) {
    double pk = 0;
    for (std::size_t i : seed) {
      pk = std::max(pk, std::fabs(x[i] * c[k] + y[i] * s[k]));
    }
    bound = std::min(bound, pk);
  }
  const double floor2 = bound * bound * (1 - kMargin);
  std::vector<double> cx;
  std::vector<double> cy;
  for (std::size_t i = 0; i < n; ++i) {
    if (r2[i] >= floor2) {
      cx.push_back(x[i]);
      cy.push_back(y[i]);
    }
  }

  std::vector<double> peaks(m, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    double pk = 0;
    for (std::size_t i = 0; i < cx.size(); ++i) {
      pk = std::max(pk, std::fabs(cx[i] * c[k] + cy[i] * s[k]));
    }
    peaks[k] = pk;
  }
  const auto largest = std::max_element(peaks.begin(), peaks.end());
  out.rotd100 = *largest;
  out.angle100 = static_cast<double>(largest - peaks.begin()) * 180.0 /
                 static_cast<double>(m);
  std::sort(peaks.begin(), peaks.end());
  out.rotd50 =
      m % 2 == 1 ? peaks[m / 2] : (peaks[m / 2 - 1] + peaks[m / 2]) / 2;
  return out;
}

double geometric_mean(double a, double b) {
  return std::sqrt(std::fabs(a) * std::fabs(b));
}

}  // namespace smproc::metrics
