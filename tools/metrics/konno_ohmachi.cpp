#include "metrics/konno_ohmachi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "metrics/vector_clones.h"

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

// The sums run in kLanes partial sums (row j into part j mod kLanes, rows
// in increasing order) that are added in a fixed order at the end: the same
// result whatever width of vector the processor offers.
constexpr std::size_t kLanes = 8;

// Rows taken at a time: every centre passes over them while they are in the
// processor's first-level cache.
constexpr std::size_t kBlock = 256;

// The rows of the spectra: p = b·log10(f) with its sine and cosine, and the
// amplitudes of each spectrum.
struct Rows {
  std::vector<double> p, sin_p, cos_p;
  std::vector<std::vector<double>> amp;
};

// The window of one centre at `count` rows from `first`, into w. Written
// without branches, so that the compiler can work on several rows at once.
SMPROC_METRICS_VECTOR_CLONES
void window_rows(const Rows& rows, std::size_t first, std::size_t count,
                 double q, double sin_q, double cos_q, double* w) {
  const double* p = rows.p.data() + first;
  const double* sin_p = rows.sin_p.data() + first;
  const double* cos_p = rows.cos_p.data() + first;
  for (std::size_t j = 0; j < count; ++j) {
    const double x = p[j] - q;
    w[j] = window_from_angle(x, sin_p[j] * cos_q - cos_p[j] * sin_q);
  }
}

// Adds w[j] (a == nullptr) or w[j]·a[j] for `count` rows, a multiple of
// kLanes, to the partial sums part[j mod kLanes].
SMPROC_METRICS_VECTOR_CLONES
void add_to_lanes(const double* w, const double* a, std::size_t count,
                  double* part) {
  std::array<double, kLanes> sum;
  std::copy(part, part + kLanes, sum.begin());
  if (a == nullptr) {
    for (std::size_t j = 0; j < count; j += kLanes) {
      for (std::size_t l = 0; l < kLanes; ++l) sum[l] += w[j + l];
    }
  } else {
    for (std::size_t j = 0; j < count; j += kLanes) {
      for (std::size_t l = 0; l < kLanes; ++l) sum[l] += w[j + l] * a[j + l];
    }
  }
  std::copy(sum.begin(), sum.end(), part);
}

// Adds `count` rows from `first` (both multiples of kLanes) to one centre's
// partial sums: part[l] of the window, part[(1 + c)·kLanes + l] of window ×
// amplitude of spectrum c.
void add_rows(const Rows& rows, std::size_t first, std::size_t count, double q,
              double sin_q, double cos_q, double* part) {
  std::array<double, kBlock> w;
  window_rows(rows, first, count, q, sin_q, cos_q, w.data());
  add_to_lanes(w.data(), nullptr, count, part);
  for (std::size_t c = 0; c < rows.amp.size(); ++c) {
    add_to_lanes(w.data(), rows.amp[c].data() + first, count,
                 part + (1 + c) * kLanes);
  }
}

// The same for the last rows, fewer than kLanes, from `first`.
void add_last_rows(const Rows& rows, std::size_t first, double q, double sin_q,
                   double cos_q, double* part) {
  for (std::size_t l = 0; first + l < rows.p.size(); ++l) {
    const std::size_t j = first + l;
    const double x = rows.p[j] - q;
    const double w =
        window_from_angle(x, rows.sin_p[j] * cos_q - rows.cos_p[j] * sin_q);
    part[l] += w;
    for (std::size_t c = 0; c < rows.amp.size(); ++c) {
      part[(1 + c) * kLanes + l] += w * rows.amp[c][j];
    }
  }
}

double add_lanes(const double* part) {
  double sum = 0;
  for (std::size_t l = 0; l < kLanes; ++l) sum += part[l];
  return sum;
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
  Rows rows;
  rows.amp.resize(spectra.size());
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    if (!(frequencies[i] > 0)) continue;
    const double p = bandwidth * std::log10(frequencies[i]);
    rows.p.push_back(p);
    rows.sin_p.push_back(std::sin(p));
    rows.cos_p.push_back(std::cos(p));
    for (std::size_t c = 0; c < spectra.size(); ++c) {
      rows.amp[c].push_back(spectra[c][i]);
    }
  }
  const std::size_t n = rows.p.size();
  const std::size_t whole = n - n % kLanes;

  const std::size_t stride = (1 + spectra.size()) * kLanes;
  std::vector<double> parts(centres.size() * stride, 0.0);
  std::vector<double> q(centres.size());
  std::vector<double> sin_q(centres.size());
  std::vector<double> cos_q(centres.size());
  for (std::size_t k = 0; k < centres.size(); ++k) {
    q[k] = bandwidth * std::log10(centres[k]);
    sin_q[k] = std::sin(q[k]);
    cos_q[k] = std::cos(q[k]);
  }
  for (std::size_t first = 0; first < whole; first += kBlock) {
    const std::size_t count = std::min(kBlock, whole - first);
    for (std::size_t k = 0; k < centres.size(); ++k) {
      add_rows(rows, first, count, q[k], sin_q[k], cos_q[k],
               parts.data() + k * stride);
    }
  }
  for (std::size_t k = 0; k < centres.size(); ++k) {
    add_last_rows(rows, whole, q[k], sin_q[k], cos_q[k],
                  parts.data() + k * stride);
  }

  std::vector<std::vector<double>> out(spectra.size(),
                                       std::vector<double>(centres.size()));
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const double* part = parts.data() + k * stride;
    const double total = add_lanes(part);
    for (std::size_t c = 0; c < spectra.size(); ++c) {
      out[c][k] = add_lanes(part + (1 + c) * kLanes) / total;
    }
  }
  return out;
}

}  // namespace smproc::metrics
