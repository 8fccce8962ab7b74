/*
 * Computes, for each of three components, the tapered and zero-padded amplitude spectra of the
 * noise and signal windows, smooths them at log-spaced centres over the Konno-Ohmachi main lobe,
 * and scales the noise to the signal window's length. smoothed_window_spectra calls
 * window_amplitudes for six windows, signal then noise for each component. All six are padded to
 * one length n, so they share frequency bins. They are then passed to smooth_main_lobe together,
 * so one scan over the bins serves every row.
 */
#include "quality/window_spectra.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "metrics/konno_ohmachi.h"
#include "quality/transforms.h"
#include "spectral/fft_plan.h"

namespace smproc::quality {
namespace {

// The gain of the half-cosine taper at sample i of m, tapering `width`
// samples at each end.
double taper_gain(std::size_t i, std::size_t m, std::size_t width) {
  // Distance to the nearer end; requires i < m.
  const std::size_t from_edge = std::min(i, m - 1 - i);
  if (from_edge >= width) return 1.0;
  // The half-sample offset keeps the end sample above zero: with width 4, sample 0 gets about 0.04
  // and sample 3 about 0.96. A width of 0 leaves every gain at 1.
  const double x =
      (static_cast<double>(from_edge) + 0.5) / static_cast<double>(width);
  return 0.5 * (1 - std::cos(std::numbers::pi * x));
}

// The Konno-Ohmachi smoothing of `spectra` (rows at `bins`, increasing) at
// each centre, over the window's main lobe only.
std::vector<std::vector<double>> smooth_main_lobe(
    const std::vector<double>& bins,
    const std::vector<std::vector<double>>& spectra,
    const std::vector<double>& centres, double bandwidth) {
  // The Konno-Ohmachi window's first zeros lie where b·log10(f/fc) = ±π, a factor of 10^(π/b)
  // either side of fc; b = 40 gives about 1.2.
  const double reach = std::pow(10.0, std::numbers::pi / bandwidth);
  std::vector<std::vector<double>> out(spectra.size(),
                                       std::vector<double>(centres.size()));
  std::vector<double> sums(spectra.size());
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const double fc = centres[k];
    // upper_bound and lower_bound keep both zeros out, so only bins strictly inside the lobe
    // count; the 0 Hz bin never does.
    auto first = std::upper_bound(bins.begin(), bins.end(), fc / reach);
    const auto last = std::lower_bound(first, bins.end(), fc * reach);
    std::fill(sums.begin(), sums.end(), 0.0);
    double total = 0;
    for (auto it = first; it != last; ++it) {
      const std::size_t j = static_cast<std::size_t>(it - bins.begin());
      const double w = metrics::konno_ohmachi_window(*it, fc, bandwidth);
      total += w;
      for (std::size_t c = 0; c < spectra.size(); ++c) {
        sums[c] += w * spectra[c][j];
      }
    }
    for (std::size_t c = 0; c < spectra.size(); ++c) {
      // The weighted mean over the lobe; a centre with no bin inside gets 0.
      out[c][k] = total > 0 ? sums[c] / total : 0.0;
    }
  }
  return out;
}

}  // namespace

std::vector<double> window_amplitudes(std::span<const double> x, double dt,
                                      std::size_t n, double taper_fraction) {
  const std::size_t m = x.size();
  double mean = 0;
  for (double v : x) mean += v;
  if (m > 0) mean /= static_cast<double>(m);
  // E.g. 1000 samples and a fraction of 0.05 taper 50 samples at each end.
  const auto width = static_cast<std::size_t>(
      std::floor(taper_fraction * static_cast<double>(m)));
  std::vector<Complex> a(n);
  for (std::size_t i = 0; i < m; ++i) {
    a[i].re = (x[i] - mean) * taper_gain(i, m, width);
  }
  // Entries past m are the padding.
  plan_for(n, -1).execute(a);
  std::vector<double> out(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    out[k] = std::hypot(a[k].re, a[k].im) * dt;
  }
  return out;
}

WindowSpectra smoothed_window_spectra(const metrics::ThreeComponents& record,
                                      const RecordWindows& windows,
                                      const QualitySettings& settings) {
  WindowSpectra out;
  const std::size_t noise_n = windows.onset;
  const std::size_t signal_n = windows.signal_end - windows.onset;
  if (noise_n < 2 || signal_n < 2) return out;
  const double dt = record.dt;
  // E.g. 1500 noise and 3000 signal samples at 0.01 s: n = 4096, df ≈ 0.0244 Hz, and the centres
  // run from 1/15 s ≈ 0.067 Hz up to 50 Hz.
  const std::size_t n = power_of_two_at_least(std::max(noise_n, signal_n));
  const double df = 1.0 / (static_cast<double>(n) * dt);
  std::vector<double> bins(n / 2 + 1);
  for (std::size_t k = 0; k < bins.size(); ++k) {
    bins[k] = static_cast<double>(k) * df;
  }
  const double shorter = static_cast<double>(std::min(noise_n, signal_n)) * dt;
  out.frequencies = metrics::log_spaced_frequencies(
      1.0 / shorter, 0.5 / dt, settings.centres_per_decade);
  if (out.frequencies.empty()) return out;

  std::vector<std::vector<double>> raw;
  for (const auto& v : record.values) {
    const std::span<const double> all(v);
    // Rows alternate signal and noise for each component, so component c's rows are 2c and 2c + 1
    // below.
    raw.push_back(window_amplitudes(all.subspan(windows.onset, signal_n), dt, n,
                                    settings.taper_fraction));
    raw.push_back(window_amplitudes(all.subspan(0, noise_n), dt, n,
                                    settings.taper_fraction));
  }
  const std::vector<std::vector<double>> smooth = smooth_main_lobe(
      bins, raw, out.frequencies, settings.smoothing_bandwidth);
  // E.g. those windows give √2 ≈ 1.41.
  const double scale =
      std::sqrt(static_cast<double>(signal_n) / static_cast<double>(noise_n));
  for (std::size_t c = 0; c < 3; ++c) {
    out.signal[c] = smooth[2 * c];
    out.noise[c] = smooth[2 * c + 1];
    for (double& a : out.noise[c]) a *= scale;
  }
  return out;
}

}  // namespace smproc::quality
