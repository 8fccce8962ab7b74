// The run state: every array and scalar of one processing run, created when
// the run starts and alive until it stops. Stages read and write its members
// by name; none keeps data of its own.
//
// No array is filled when the state is made (default-initialisation, `new
// RunState` without parentheses, leaves them as the memory was): each is
// written before it is read. Reading a record file fills its sample array to
// the end, zeros after the values (the time window may read it up to its
// capacity); the forward transform writes the spectra up to the transform
// length, its zero padding included; the inverse transform or the window
// writes the outputs up to the count the waveform file shows.
//
// Arrays hold kCapacity elements each. The program counts samples and bins
// from 1; element i - 1 of an array holds sample or bin i.
#ifndef SMPROC_RUN_RUN_STATE_H_
#define SMPROC_RUN_RUN_STATE_H_

#include <array>
#include <string>

#include "spectral/complex.h"
#include "spectral/components.h"

namespace smproc {

// Capacity of every sample, spectrum and output array, in elements.
inline constexpr int kCapacity = 33000;

struct RunState {
  using Samples = std::array<double, kCapacity>;
  using Spectrum = std::array<Complex, kCapacity>;

  Samples xr1, xr2, xr3;   // samples of NS, EW, UD; later the results
  Spectrum fx1, fx2, fx3;  // spectra of NS, EW, UD
  Samples x1, x2, x3;      // samples written to the waveform file

  std::string infile1, infile2, infile3;  // record file names (30 characters)
  std::string head1 = std::string(40, ' ');  // header item; read by nothing
  std::string otfile;                        // waveform file name (30 chars)

  double dt = 0.0;   // sampling interval, s
  int nt = 0;        // sample count: each record file's, then the window's
  double avg = 0.0;  // mean of the file just read, then its offset
  int myes = 0, my1 = 0, my2 = 0, my3 = 0;  // polarity answers
  int nf = 0, if1 = 0;  // transform length and its base-2 logarithm
  double dur = 0.0;     // transform duration, s; later the window duration
  double dom = 0.0;     // angular frequency step, rad/s
  double eom = 0.0;     // highest angular frequency, rad/s
  int nom = 0;          // bins from zero frequency to the folding frequency
  int nbd = 0;          // band-pass answer
  double fl1 = 0.0, fl2 = 0.0, fh1 = 0.0, fh2 = 0.0;  // corners, Hz
  int nit = 0;         // integration / differentiation answer
  int icut = 0;        // time window answer
  double stime = 0.0;  // window start time, s
  int nstime = 0;      // window start offset, samples
  int ndur = 0;        // window length, samples
  int iskip = 0;       // skip answer, then the row stride
  double head2 = 0.0, head3 = 0.0, head4 = 0.0;  // numbers of the spectrum
                                                 // file's heading

  SampleSpans samples() { return {xr1, xr2, xr3}; }
  SampleSpans outputs() { return {x1, x2, x3}; }
  SpectrumSpans spectra() { return {fx1, fx2, fx3}; }
};

}  // namespace smproc

#endif  // SMPROC_RUN_RUN_STATE_H_
