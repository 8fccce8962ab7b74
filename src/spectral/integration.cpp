/*
 * Steps bins 2..nom of every component, works out each bin's angular frequency, and hands the bin
 * to apply_operator_to_bin.
 */
#include "spectral/integration.h"

#include <cstddef>

namespace smproc {

Complex apply_operator_to_bin(int nit, Complex bin, double omega) {
  switch (nit) {
    case 1:  // divide by (0, omega)
      // Dividing (re, im) by (0, ω) gives (im/ω, -re/ω); e.g. (2, 4) at ω = 2 gives (2, -1).
      return {bin.im / omega, -bin.re / omega};
    case 2: {  // divide by (-omega², 0), part by part
      const double divisor = -(omega * omega);
      return {bin.re / divisor, bin.im / divisor};
    }
    case 3:  // multiply by (0, omega), zero terms included
      // The 0·re and 0·im terms let an infinite or not-a-number part spread to the other part, as
      // a full complex product would.
      return {0.0 * bin.re - omega * bin.im, omega * bin.re + 0.0 * bin.im};
    default:
      return bin;
  }
}

void integrate_or_differentiate(int nit, int nom, double dom,
                                const SpectrumSpans& fx) {
  if (nit != 1 && nit != 2 && nit != 3) return;
  // Starting at q = 2 leaves the zero-frequency bin, where omega is 0, undivided.
  for (int q = 2; q <= nom; ++q) {
    const double omega = static_cast<double>(q - 1) * dom;
    const std::size_t bin = static_cast<std::size_t>(q - 1);
    for (const std::span<Complex>& spectrum : fx) {
      spectrum[bin] = apply_operator_to_bin(nit, spectrum[bin], omega);
    }
  }
}

}  // namespace smproc
