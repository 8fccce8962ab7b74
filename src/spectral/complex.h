// Complex values and the numeric constants of the frequency-domain stages.
//
// The program spells out every complex operation it performs (product,
// conjugate, scaling) instead of using std::complex, whose operators may
// take other paths for infinities and not-a-number values: each result must
// come from the same IEEE operations in the same order on every machine.
#ifndef SMPROC_SPECTRAL_COMPLEX_H_
#define SMPROC_SPECTRAL_COMPLEX_H_

namespace smproc {

// A complex value: real part first, imaginary part second. Made like a
// double: `Complex{}` and value-initialised arrays are zero, while a
// default-initialised one is left as its memory was (the run state's
// spectra, which the forward transform writes before anything reads them).
struct Complex {
  double re;
  double im;
};

// The product (a.re, a.im)·(b.re, b.im) = (a.re·b.re − a.im·b.im,
// a.re·b.im + a.im·b.re), evaluated in exactly this order.
inline Complex multiply(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The program's pi, used only in the transform's twiddle angles. It is the
// double nearest 3.141592654, about 4.1e-10 above the true pi; every angle is
// formed with it, and that deviation is part of the output.
inline constexpr double kPai = 3.141592654;

// The program's two-pi, used for every conversion between hertz and radians
// per second. It is the double nearest 6.283185307 (slightly below 2·pi and
// not 2·kPai).
inline constexpr double kTwoPi = 6.283185307;

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_COMPLEX_H_
