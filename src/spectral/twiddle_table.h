// The twiddle factors of the transform (spectral/fft.h), one table per
// length, shared by both directions and by every plan of that length.
//
// Entry j of the table of length n is the forward factor of position j + 1
// in the last stage, of half span n/2:
//   (cos a, sin a),  a = (double(-j)·kPai)/double(n/2).
// Every other stage takes its factors from it: the angle of position k + 1
// in the stage of half span kmax, (double(k·ind)·kPai)/double(kmax), is
// exactly the angle of position k·s + 1 in the stage of half span kmax·s for
// any power of two s, because scaling both operands by a power of two scales
// the rounded product and leaves the rounded quotient as it was. So entry
// k·(n/2)/kmax is bit for bit the factor the stage would compute.
//
// The inverse factor of the same position has the angle -a, exactly (the
// rounded product and quotient of negated operands are the negated results),
// and it is (cos a, 0 - sin a): the math library's cosine is even and its
// sine odd bit for bit, and 0 - x keeps the sine of the zero angle +0 as
// sin(+0) is. factor_in_direction() gives it.
#ifndef SMPROC_SPECTRAL_TWIDDLE_TABLE_H_
#define SMPROC_SPECTRAL_TWIDDLE_TABLE_H_

#include <span>

#include "spectral/complex.h"

namespace smproc {

// The table of length n (n/2 entries), built by the first call for that
// length, by whichever thread makes it, and kept for the life of the
// process. Safe to call from any number of threads. REQUIRES: n a power of
// two, n >= 2.
std::span<const Complex> shared_twiddle_table(int n);

// The factor of direction ind from the table's (forward) entry.
inline Complex factor_in_direction(const Complex& forward, int ind) {
  return ind < 0 ? forward : Complex{forward.re, 0.0 - forward.im};
}

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_TWIDDLE_TABLE_H_
