// Inverse transform: from the non-negative-frequency bins 1..nom back to
// real samples.
//
// Bins nf/2+2..nf are rebuilt as conjugates of bins 2..nf/2 (bins 1 and nom
// enter as they stand), each spectrum is transformed with the positive
// exponent, and the real parts divided by dur = nf·dt replace elements
// 1..nf of the sample arrays. Samples 1..nt are then copied to the output
// arrays. Together with the forward scaling by dt, forward then inverse
// returns the input samples up to rounding and kPai's deviation from pi.
#ifndef SMPROC_SPECTRAL_INVERSE_TRANSFORM_H_
#define SMPROC_SPECTRAL_INVERSE_TRANSFORM_H_

#include "spectral/complex.h"
#include "spectral/components.h"

namespace smproc {

// REQUIRES: nf a power of two from 4 to 32768, 0 <= nt <= capacity of x,
// every spectrum and sample span holds at least nf elements.
void inverse_transform(int nf, double dur, int nt, const SpectrumSpans& fx,
                       const SampleSpans& xr, const SampleSpans& x);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_INVERSE_TRANSFORM_H_
