/*
 * `low_pass_top_hz` caps the low-pass ramp at a fraction of the folding frequency or a fixed
 * maximum, whichever is lower. `place_corners` builds the four corners from the band and that cap,
 * then rounds each one.
 */
#include "quality/corner_rule.h"

#include <algorithm>
#include <cmath>

namespace smproc::quality {

double low_pass_top_hz(double dt, const QualitySettings& settings) {
  return std::min(settings.folding_fraction * 0.5 / dt,
                  settings.max_low_pass_hz);
}

double round_to_three_digits(double x) {
  // Zero, negative, NaN and infinite values come back unchanged.
  if (!(x > 0) || !std::isfinite(x)) return x;
  // For x = 0.070711, floor(log10 x) = −2, so e = −4: x·10⁴ rounds to 707, giving 0.0707.
  const int e = static_cast<int>(std::floor(std::log10(x))) - 2;
  // Dividing or multiplying whole numbers by an exact power of ten gives
  // the double nearest the three-digit decimal.
  if (e < 0) {
    const double scale = std::pow(10.0, -e);
    return std::round(x * scale) / scale;
  }
  const double scale = std::pow(10.0, e);
  return std::round(x / scale) * scale;
}

Corners place_corners(Band band, std::optional<double> floor_hz, double dt,
                      const QualitySettings& settings) {
  const double r = std::sqrt(settings.ramp_ratio);
  const double top = low_pass_top_hz(dt, settings);
  double low = band.low;
  if (floor_hz) low = std::max(low, *floor_hz);
  const double high = std::max(band.high, low);
  Corners c = {low / r, low * r, high / r, high * r};
  // This can put fH1 below fL2, which the next line resolves. The loop after it then forces each
  // corner to be at least the one before.
  if (c[3] > top) c = {c[0], c[1], top / settings.ramp_ratio, top};
  if (c[1] > c[2]) c[1] = c[2] = std::sqrt(c[1] * c[2]);
  for (std::size_t k = 1; k < c.size(); ++k) c[k] = std::max(c[k], c[k - 1]);
  for (double& f : c) f = round_to_three_digits(f);
  return c;
}

}  // namespace smproc::quality
