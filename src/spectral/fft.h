// The radix-2 transform of the program: an in-place, iterative
// decimation-in-time discrete Fourier transform of a power-of-two length.
//
//   a(q) <- sum_{t=1..n} a(t) · exp(ind · i · 2·pi · (q-1)(t-1) / n)
//
// up to the twiddle angles, which use kPai (3.141592654) for pi: the results
// deviate from the exact transform by about 1e-9 relative, while the sign
// changes of the butterflies stay exact. ind = -1 is the
// forward transform (negative exponent), ind = +1 the inverse; no scaling of
// any kind is applied, so forward then inverse returns n times the input (up
// to kPai's deviation from pi and rounding). Bin q = 1 (element 0 here) is
// zero frequency; bins 2..n/2 the positive frequencies, bin n/2+1 the
// folding frequency, bins n/2+2..n the negative frequencies.
//
// Twiddle factors: the factor of position k (1..kmax) in the stage of half
// span kmax is (cos angle, sin angle) with
//   angle = (double((k-1)·ind) · kPai) / double(kmax),
// using std::cos and std::sin of exactly that angle. No recurrence and no
// other formula is used: the factors decide the last digit of every result.
#ifndef SMPROC_SPECTRAL_FFT_H_
#define SMPROC_SPECTRAL_FFT_H_

#include <span>

#include "spectral/complex.h"

namespace smproc {

// Transforms elements 0..n-1 of a in place (elements past n are neither read
// nor written). REQUIRES: n a power of two with n <= a.size(), ind = -1 or
// +1. n <= 1 leaves a unchanged.
void wvfast(int n, std::span<Complex> a, int ind);

// The reordering step of wvfast on its own: exchanges elements 0..n-1 of a
// into bit-reversed order (the element at position t moves to the position
// whose log2(n) low bits are those of t reversed); the pairs are disjoint, so
// the order of the exchanges does not show. Returns the number of exchanges
// made. Exposed
// for tests. REQUIRES: n a power of two with n <= a.size(); n <= 1 exchanges
// nothing.
int reorder_bit_reversed(int n, std::span<Complex> a);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_FFT_H_
