/*
 * Builds the exact one-step transition of the damped oscillator for a base acceleration linear
 * between samples, and applies it along a record from rest.
 */
#include "metrics/oscillator.h"

#include <cmath>
#include <numbers>

namespace smproc::metrics {

OscillatorStep oscillator_step(double period, double damping, double dt) {
  // With damping 0: root = 1, e = 1 and zr = 0, so A reduces to the rotation [cos ωΔt, sin ωΔt /
  // ω; −ω sin ωΔt, cos ωΔt].
  const double w = 2 * std::numbers::pi / period;
  const double z = damping;
  const double root = std::sqrt(1 - z * z);
  const double wd = w * root;
  const double e = std::exp(-z * w * dt);
  const double s = std::sin(wd * dt);
  const double c = std::cos(wd * dt);
  const double zr = z / root;

  OscillatorStep st;
  st.a11 = e * (zr * s + c);
  st.a12 = e * s / wd;
  st.a21 = -w / root * e * s;
  st.a22 = e * (c - zr * s);

  // k1 and k2 carry the 1/Δt terms that come from the slope of the acceleration between a(i) and
  // a(i+1).
  const double w2 = w * w;
  const double k1 = (2 * z * z - 1) / (w2 * dt);  // (2ζ²-1)/(ω²Δt)
  const double k2 = 2 * z / (w2 * w * dt);        // 2ζ/(ω³Δt)
  const double sw = s / wd;
  const double cz = c - zr * s;
  const double dc = wd * s + z * w * c;
  st.b11 = e * ((k1 + z / w) * sw + (k2 + 1 / w2) * c) - k2;
  st.b12 = -e * (k1 * sw + k2 * c) - 1 / w2 + k2;
  st.b21 = e * ((k1 + z / w) * cz - (k2 + 1 / w2) * dc) + 1 / (w2 * dt);
  st.b22 = -e * (k1 * cz - k2 * dc) - 1 / (w2 * dt);
  return st;
}

void oscillator_displacement(std::span<const double> acc, double dt,
                             double period, double damping,
                             std::span<double> out) {
  const OscillatorStep st = oscillator_step(period, damping, dt);
  // Sample 0 is the rest state, so out[0] is 0; each later sample takes one step from the two
  // accelerations around it.
  double u = 0;
  double v = 0;
  if (acc.empty()) return;
  out[0] = 0;
  for (std::size_t i = 1; i < acc.size(); ++i) {
    const double a0 = acc[i - 1];
    const double a1 = acc[i];
    const double un = st.a11 * u + st.a12 * v + st.b11 * a0 + st.b12 * a1;
    const double vn = st.a21 * u + st.a22 * v + st.b21 * a0 + st.b22 * a1;
    u = un;
    v = vn;
    out[i] = u;
  }
}

}  // namespace smproc::metrics
