#include "spectral/band_pass.h"

#include <cstddef>

namespace smproc {
namespace {

// (numerator / divisor) for an edge; an edge whose two corners coincide has
// a zero divisor and is a sharp step, so its gain is 0 rather than the
// infinity or not-a-number the division would give.
double edge_gain(double numerator, double divisor) {
  return divisor == 0.0 ? 0.0 : numerator / divisor;
}

}  // namespace

BinGain band_pass_gain(double omega, double oml1, double oml2, double omh1,
                       double omh2) {
  const bool stop = omega <= oml1 || omega >= omh2;
  // 1, replaced by the rising edge's value below oml2, replaced in turn by
  // the falling edge's value above omh1.
  double aa = 1.0;
  if (omega < oml2) aa = edge_gain(omega - oml1, oml2 - oml1);
  if (omega > omh1) aa = edge_gain(omh2 - omega, omh2 - omh1);
  return {stop, aa};
}

void band_pass(const BandPassCorners& corners, int nom, double dom,
               const SpectrumSpans& fx) {
  const double oml1 = corners.fl1 * kTwoPi;
  const double oml2 = corners.fl2 * kTwoPi;
  const double omh1 = corners.fh1 * kTwoPi;
  const double omh2 = corners.fh2 * kTwoPi;
  for (int q = 1; q <= nom; ++q) {
    const double omega = static_cast<double>(q - 1) * dom;
    const std::size_t bin = static_cast<std::size_t>(q - 1);
    const BinGain g = band_pass_gain(omega, oml1, oml2, omh1, omh2);
    const Complex gain = {g.edge, 0.0};
    for (const std::span<Complex>& spectrum : fx) {
      if (g.stop) spectrum[bin] = {0.0, 0.0};
      spectrum[bin] = multiply(gain, spectrum[bin]);
    }
  }
}

}  // namespace smproc
