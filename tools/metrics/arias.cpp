#include "metrics/arias.h"

#include <cstddef>
#include <numbers>

#include "metrics/units.h"

namespace smproc::metrics {
namespace {

// What the trapezoid rule adds to the energy between samples a and b.
double energy_step(double a, double b, double dt) {
  return (a * a + b * b) * (dt / 2);
}

}  // namespace

std::vector<double> cumulative_energy(std::span<const double> acc, double dt) {
  std::vector<double> h(acc.size(), 0.0);
  double sum = 0;
  for (std::size_t i = 1; i < acc.size(); ++i) {
    sum += energy_step(acc[i - 1], acc[i], dt);
    h[i] = sum;
  }
  return h;
}

double arias_intensity(std::span<const double> acc, double dt) {
  // The last value of cumulative_energy(), summed in the same order.
  double total = 0;
  for (std::size_t i = 1; i < acc.size(); ++i) {
    total += energy_step(acc[i - 1], acc[i], dt);
  }
  return std::numbers::pi / (2 * kStandardGravity) * total;
}

std::vector<double> husid_curve(std::span<const double> acc, double dt) {
  std::vector<double> h = cumulative_energy(acc, dt);
  const double total = h.empty() ? 0.0 : h.back();
  if (total > 0) {
    for (double& v : h) v /= total;
    h.back() = 1;
  }
  return h;
}

}  // namespace smproc::metrics
