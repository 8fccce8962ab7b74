// Trapezoidal band-pass filter, applied in place to bins 1..nom of the three
// spectra.
//
// Corners are typed in hertz and compared as angular frequencies (corner ·
// kTwoPi) with the bin's omega = (q-1)·dom. The gain is 0 at or below the
// lower stop corner, rises linearly to 1 at the lower pass corner, is 1
// across the pass band, falls linearly from the upper pass corner to 0 at
// the upper stop corner and is 0 from there on. Where both edges apply to a
// bin (corners out of order) the falling edge wins. An equal corner pair is a
// sharp edge: a bin whose edge gain would divide by zero gets gain 0. The
// gain is real and is applied as the complex product (gain, 0)·bin. Bins
// above nom are not touched.
#ifndef SMPROC_SPECTRAL_BAND_PASS_H_
#define SMPROC_SPECTRAL_BAND_PASS_H_

#include "spectral/complex.h"
#include "spectral/components.h"

namespace smproc {

// The four corner frequencies in Hz, in the order they are typed.
struct BandPassCorners {
  double fl1 = 0.0;  // lower stop corner: start of the rising edge
  double fl2 = 0.0;  // lower pass corner: end of the rising edge
  double fh1 = 0.0;  // upper pass corner: start of the falling edge
  double fh2 = 0.0;  // upper stop corner: end of the falling edge
};

// What the filter does to one bin: a bin in a stop band (omega at or below
// the lower stop corner, or at or above the upper one) is cleared; every bin
// is then multiplied by `edge`, which is 1, or the rising or the falling
// edge's value where omega lies below the lower pass corner or above the
// upper one. So the bin's gain is 0 in a stop band and `edge` elsewhere; a
// cleared bin still goes through the product, which leaves a negative zero
// in its real part when `edge` is negative.
struct BinGain {
  bool stop;
  double edge;
};

// Returns the treatment of a bin at angular frequency omega (rad/s) for
// corners already converted to rad/s.
BinGain band_pass_gain(double omega, double oml1, double oml2, double omh1,
                       double omh2);

// Filters bins 1..nom (elements 0..nom-1) of each spectrum in place.
// REQUIRES: every span holds at least nom elements.
void band_pass(const BandPassCorners& corners, int nom, double dom,
               const SpectrumSpans& fx);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_BAND_PASS_H_
