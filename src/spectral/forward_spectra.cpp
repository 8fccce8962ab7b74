#include "spectral/forward_spectra.h"

#include <cassert>
#include <cstddef>

#include "spectral/fft.h"

namespace smproc {
namespace {

// Copies samples 1..nt with zero imaginary parts and zero-fills up to nf.
void pack_samples(int nt, int nf, std::span<const double> xr,
                  std::span<Complex> fx) {
  for (int i = 0; i < nt; ++i) {
    fx[static_cast<std::size_t>(i)] = {xr[static_cast<std::size_t>(i)], 0.0};
  }
  for (int i = nt; i < nf; ++i) {
    fx[static_cast<std::size_t>(i)] = {0.0, 0.0};
  }
}

}  // namespace

std::optional<TransformLength> choose_transform_length(int nt) {
  for (int nf = 4, if1 = 2; nf <= kMostSamples; nf *= 2, ++if1) {
    if (nf >= nt) return TransformLength{nf, if1};
  }
  return std::nullopt;
}

FrequencyGrid forward_spectra(int nt, int nf, double dt, const SampleSpans& xr,
                              const SpectrumSpans& fx) {
  assert(0 <= nt && nt <= nf);
  for (int c = 0; c < kComponents; ++c) {
    pack_samples(nt, nf, xr[static_cast<std::size_t>(c)],
                 fx[static_cast<std::size_t>(c)]);
  }
  for (const std::span<Complex>& spectrum : fx) wvfast(nf, spectrum, -1);

  FrequencyGrid grid;
  grid.dur = static_cast<double>(nf) * dt;
  // Applied as the complex product (dt, 0)·bin, so that an infinite or
  // not-a-number part reaches the other part as that product dictates.
  const Complex scale = {dt, 0.0};
  for (const std::span<Complex>& spectrum : fx) {
    for (int i = 0; i < nf; ++i) {
      Complex& bin = spectrum[static_cast<std::size_t>(i)];
      bin = multiply(scale, bin);
    }
  }
  grid.dom = kTwoPi / grid.dur;
  grid.nom = nf / 2 + 1;
  grid.eom = static_cast<double>(grid.nom - 1) * grid.dom;
  return grid;
}

}  // namespace smproc
