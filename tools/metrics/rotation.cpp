#include "metrics/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace smproc::metrics {
namespace {

// Samples whose peaks start the search for a lower bound of every angle's
// peak.
constexpr std::size_t kSeedSamples = 16;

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
  // peak. The peaks over the samples of largest magnitude bound every
  // angle's peak from below, so only samples at or above the smallest of
  // those bounds are scanned for every angle. The result is the same as a
  // scan of all samples.
  std::vector<double> r2(n);
  for (std::size_t i = 0; i < n; ++i) r2[i] = x[i] * x[i] + y[i] * y[i];
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  const std::size_t seeds = std::min(kSeedSamples, n);
  std::nth_element(order.begin(), order.begin() + static_cast<long>(seeds - 1),
                   order.end(),
                   [&](std::size_t a, std::size_t b) { return r2[a] > r2[b]; });
  double bound = INFINITY;
  for (std::size_t k = 0; k < m; ++k) {
    double pk = 0;
    for (std::size_t j = 0; j < seeds; ++j) {
      const std::size_t i = order[j];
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
