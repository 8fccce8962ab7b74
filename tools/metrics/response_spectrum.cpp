#include "metrics/response_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "metrics/oscillator.h"
#include "metrics/oscillator_bank.h"
#include "metrics/rotation.h"

namespace smproc::metrics {
namespace {

constexpr std::array<double, 111> kStandardPeriods = {
    0.01,  0.02,  0.022, 0.025, 0.029, 0.03,  0.032, 0.035, 0.036, 0.04, 0.042,
    0.044, 0.045, 0.046, 0.048, 0.05,  0.055, 0.06,  0.065, 0.067, 0.07, 0.075,
    0.08,  0.085, 0.09,  0.095, 0.1,   0.11,  0.12,  0.13,  0.133, 0.14, 0.15,
    0.16,  0.17,  0.18,  0.19,  0.2,   0.22,  0.24,  0.25,  0.26,  0.28, 0.29,
    0.3,   0.32,  0.34,  0.35,  0.36,  0.38,  0.4,   0.42,  0.44,  0.45, 0.46,
    0.48,  0.5,   0.55,  0.6,   0.65,  0.667, 0.7,   0.75,  0.8,   0.85, 0.9,
    0.95,  1,     1.1,   1.2,   1.3,   1.4,   1.5,   1.6,   1.7,   1.8,  1.9,
    2,     2.2,   2.4,   2.5,   2.6,   2.8,   3,     3.2,   3.4,   3.5,  3.6,
    3.8,   4,     4.2,   4.4,   4.6,   4.8,   5,     5.5,   6,     6.5,  7,
    7.5,   8,     8.5,   9,     9.5,   10,    11,    12,    13,    14,   15,
    20};

// The step of each period.
std::vector<OscillatorStep> period_steps(std::span<const double> periods,
                                         double damping, double dt) {
  std::vector<OscillatorStep> steps;
  steps.reserve(periods.size());
  for (double t : periods) steps.push_back(oscillator_step(t, damping, dt));
  return steps;
}

// Periods whose responses are kept at once for the rotation: bounds the
// memory of long records.
constexpr std::size_t kRotationBatch = 16;

}  // namespace

SpectralOrdinate ordinate_from_sd(double period, double damping, double sd) {
  const double w = 2 * std::numbers::pi / period;
  SpectralOrdinate o;
  o.period = period;
  o.damping = damping;
  o.sd = sd;
  o.psv = w * sd;
  o.psa = w * w * sd;
  return o;
}

std::span<const double> standard_periods() { return kStandardPeriods; }

std::vector<double> peak_displacements(std::span<const double> acc, double dt,
                                       std::span<const double> periods,
                                       double damping) {
  const std::vector<OscillatorStep> steps = period_steps(periods, damping, dt);
  std::vector<double> peaks(periods.size(), 0.0);
  run_oscillators(steps, acc, peaks);
  return peaks;
}

std::vector<SpectralOrdinate> response_spectrum(std::span<const double> acc,
                                                double dt,
                                                std::span<const double> periods,
                                                double damping) {
  const std::vector<double> sd = peak_displacements(acc, dt, periods, damping);
  std::vector<SpectralOrdinate> out;
  out.reserve(periods.size());
  for (std::size_t k = 0; k < periods.size(); ++k) {
    out.push_back(ordinate_from_sd(periods[k], damping, sd[k]));
  }
  return out;
}

RotDSpectra rotd_response_spectra(std::span<const double> acc1,
                                  std::span<const double> acc2, double dt,
                                  std::span<const double> periods,
                                  double damping, int angles) {
  RotDSpectra out;
  const std::size_t n = std::min(acc1.size(), acc2.size());
  acc1 = acc1.first(n);
  acc2 = acc2.first(n);
  const std::vector<OscillatorStep> steps = period_steps(periods, damping, dt);
  std::vector<double> u1(kRotationBatch * n);
  std::vector<double> u2(kRotationBatch * n);
  std::vector<double> pk(kRotationBatch);
  for (std::size_t first = 0; first < steps.size(); first += kRotationBatch) {
    const std::size_t count = std::min(kRotationBatch, steps.size() - first);
    const std::span<const OscillatorStep> batch(steps.data() + first, count);
    const std::span<double> peaks(pk.data(), count);
    run_oscillators(batch, acc1, peaks, std::span(u1.data(), count * n));
    run_oscillators(batch, acc2, peaks, std::span(u2.data(), count * n));
    for (std::size_t l = 0; l < count; ++l) {
      const std::span<const double> x(u1.data() + l * n, n);
      const std::span<const double> y(u2.data() + l * n, n);
      const RotDPeaks r = rotd_peaks(x, y, angles);
      const double t = periods[first + l];
      out.rotd50.push_back(ordinate_from_sd(t, damping, r.rotd50));
      out.rotd100.push_back(ordinate_from_sd(t, damping, r.rotd100));
    }
  }
  return out;
}

}  // namespace smproc::metrics
