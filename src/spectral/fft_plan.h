// A plan for the program's transform (defined in spectral/fft.h) of one
// length and one direction: the twiddle factors, the schedule of
// butterfly stages and the butterfly kernel, all fixed when the plan is
// built.
//
// A plan is immutable once built: execute() reads the plan and writes only
// the caller's array, so one plan may be used by any number of threads at
// the same time, each on its own array.
#ifndef SMPROC_SPECTRAL_FFT_PLAN_H_
#define SMPROC_SPECTRAL_FFT_PLAN_H_

#include <span>

#include "spectral/complex.h"

namespace smproc {

// The butterflies of the stages past the first two come in two builds that
// perform the same operations in the same order, and so give the same bits:
// one for any x86-64 processor and one for processors with 256-bit vectors.
enum class FftKernel {
  kPortable,
  kAvx,
};

// Whether this processor can run kernel.
bool fft_kernel_available(FftKernel kernel);

// The fastest kernel this processor can run.
FftKernel fastest_fft_kernel();

class FftPlan {
 public:
  // Builds the plan of length n in direction ind with the fastest kernel the
  // processor runs. REQUIRES: n a power of two, ind = -1 or +1.
  FftPlan(int n, int ind);

  // The same with the given kernel. REQUIRES: fft_kernel_available(kernel).
  FftPlan(int n, int ind, FftKernel kernel);

  int length() const { return n_; }
  int direction() const { return ind_; }
  FftKernel kernel() const { return kernel_; }

  // Transforms elements 0..length()-1 of a in place, exactly as wvfast does;
  // elements past the length are neither read nor written. REQUIRES:
  // length() <= a.size().
  void execute(std::span<Complex> a) const;

 private:
  int n_;
  int ind_;
  FftKernel kernel_;
  // Whether log2(n) is odd: the stage of half span 1 then runs on its own,
  // and the stages after it two at a time.
  bool first_stage_alone_;
  // The shared table of the length (spectral/twiddle_table.h), which every
  // stage of both directions takes its factors from.
  std::span<const Complex> twiddles_;
};

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_FFT_PLAN_H_
