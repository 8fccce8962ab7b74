#include "spectral/inverse_transform.h"

#include <cassert>
#include <cstddef>

#include "spectral/fft.h"

namespace smproc {
namespace {

// Rebuilds bins nf/2+2..nf as the conjugates of bins nf/2..2, so that the
// spectrum is that of a real signal. Bins 1 and nf/2+1 stay as they are.
void mirror_conjugates(int nf, std::span<Complex> fx) {
  for (int q = 2; q <= nf / 2; ++q) {
    const Complex source = fx[static_cast<std::size_t>(q - 1)];
    fx[static_cast<std::size_t>(nf + 1 - q)] = {source.re, -source.im};
  }
}

}  // namespace

void inverse_transform(int nf, double dur, int nt, const SpectrumSpans& fx,
                       const SampleSpans& xr, const SampleSpans& x) {
  assert(nt >= 0);
  for (const std::span<Complex>& spectrum : fx) mirror_conjugates(nf, spectrum);
  for (const std::span<Complex>& spectrum : fx) wvfast(nf, spectrum, +1);
  for (std::size_t c = 0; c < kComponents; ++c) {
    for (int i = 0; i < nf; ++i) {
      const std::size_t e = static_cast<std::size_t>(i);
      xr[c][e] = fx[c][e].re / dur;
    }
    for (int i = 0; i < nt; ++i) {
      const std::size_t e = static_cast<std::size_t>(i);
      x[c][e] = xr[c][e];
    }
  }
}

}  // namespace smproc
