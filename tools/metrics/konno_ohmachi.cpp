#include "metrics/konno_ohmachi.h"

#include <cmath>
#include <cstddef>

namespace smproc::metrics {
namespace {

// Below this |x| = |b·log10(f/fc)| the window is taken from its series,
// (sin x / x)^4 = 1 - 2x²/3 + x⁴/5 - ..., whose next term (about x⁶/30)
// is below 1e-19 here. Above it, sin x / x loses at most about 1e-14 / |x|
// of relative accuracy to the rounding of the angle (see
// konno_ohmachi_smooth), under 1e-10.
constexpr double kSeriesLimit = 1e-4;

double window_from_angle(double x, double sin_x) {
  const double x2 = x * x;
  const double series = 1 - x2 * (2.0 / 3.0) + x2 * x2 * (1.0 / 5.0);
  const double q = sin_x / x;
  const double q2 = q * q;
  return std::fabs(x) < kSeriesLimit ? series : q2 * q2;
}

}  // namespace

double konno_ohmachi_window(double f, double fc, double bandwidth) {
  const double x = bandwidth * std::log10(f / fc);
  return window_from_angle(x, std::sin(x));
}

std::vector<double> log_spaced_frequencies(double fmin, double fmax,
                                           int per_decade) {
  std::vector<double> out;
  if (!(fmin > 0) || !(fmax >= fmin) || per_decade < 1) return out;
  for (int k = 0;; ++k) {
    const double f = fmin * std::pow(10.0, static_cast<double>(k) / per_decade);
    if (f > fmax * (1 + 1e-9)) break;
    out.push_back(f);
  }
  return out;
}

// The window is a function of x = p - q with p = b·log10(f) and
// q = b·log10(fc), and sin(p - q) = sin p·cos q - cos p·sin q: with the sines
// and cosines of p for every frequency and of q for every centre taken once,
// each of the frequencies × centres window values costs a few products and a
// division instead of a logarithm and a sine.
std::vector<std::vector<double>> konno_ohmachi_smooth(
    std::span<const double> frequencies,
    std::span<const std::vector<double>> spectra,
    std::span<const double> centres, double bandwidth) {
  std::vector<std::size_t> rows;  // the rows at f > 0
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    if (frequencies[i] > 0) rows.push_back(i);
  }
  const std::size_t n = rows.size();
  std::vector<double> p(n);
  std::vector<double> sin_p(n);
  std::vector<double> cos_p(n);
  std::vector<std::vector<double>> amp(spectra.size(), std::vector<double>(n));
  for (std::size_t j = 0; j < n; ++j) {
    p[j] = bandwidth * std::log10(frequencies[rows[j]]);
    sin_p[j] = std::sin(p[j]);
    cos_p[j] = std::cos(p[j]);
    for (std::size_t c = 0; c < spectra.size(); ++c) {
      amp[c][j] = spectra[c][rows[j]];
    }
  }

  std::vector<std::vector<double>> out(spectra.size(),
                                       std::vector<double>(centres.size()));
  std::vector<double> w(n);
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const double q = bandwidth * std::log10(centres[k]);
    const double sin_q = std::sin(q);
    const double cos_q = std::cos(q);
    double total = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double x = p[j] - q;
      const double sin_x = sin_p[j] * cos_q - cos_p[j] * sin_q;
      w[j] = window_from_angle(x, sin_x);
      total += w[j];
    }
    for (std::size_t c = 0; c < spectra.size(); ++c) {
      double sum = 0;
      const double* a = amp[c].data();
      for (std::size_t j = 0; j < n; ++j) sum += w[j] * a[j];
      out[c][k] = sum / total;
    }
  }
  return out;
}

}  // namespace smproc::metrics
