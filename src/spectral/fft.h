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
// (Both directions read one table of cosines and sines, which gives these
// factors bit for bit: spectral/twiddle_table.h.)
//
// Steps: the elements are put into bit-reversed order
// (spectral/bit_reversal.h); then the stages run for kmax = 1, 2, 4, ...,
// n/2, each applying to every pair i, j = i + kmax (i's position k within
// its block of 2·kmax elements) the butterfly
//   temp = w·a(j):  re = a(j).re·w.re - a(j).im·w.im,
//                   im = a(j).re·w.im + a(j).im·w.re,
//   a(j) = a(i) - temp,  a(i) = a(i) + temp  (both from the old a(i)),
// with w the factor of position k. Every result is that of these operations
// in this order (save which not-a-number a result carries where two meet in
// a sum or product: that follows the operand order, which the compiler may
// swap); spectral/fft_plan.h holds the code that performs them.
#ifndef SMPROC_SPECTRAL_FFT_H_
#define SMPROC_SPECTRAL_FFT_H_

#include <span>

#include "spectral/complex.h"
#include "spectral/fft_plan.h"

namespace smproc {

// Transforms elements 0..n-1 of a in place (elements past n are neither read
// nor written) with the shared plan of length n and direction ind. REQUIRES:
// n a power of two with n <= a.size(), ind = -1 or +1. n <= 1 leaves a
// unchanged.
void wvfast(int n, std::span<Complex> a, int ind);

// The plan of length n and direction ind that wvfast uses, built by the first
// call for that length and direction, by whichever thread makes it, and kept
// for the life of the process. Safe to call from any number of threads; the
// plan is immutable. REQUIRES: n a power of two, ind = -1 or +1.
const FftPlan& shared_fft_plan(int n, int ind);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_FFT_H_
