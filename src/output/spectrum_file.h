// The spectrum file (kSpectrumFileName, "amp3.csv"): the Fourier amplitude
// spectra of the three components, one row per bin from the first non-zero
// frequency up to the folding frequency.
//
//   " frequency(Hz),  0.,  0.,  0.\r\n"                       heading
//   "  0.0244,  0.1235E-01,  0.0000E+00,  0.5000E+00,\r\n"    one row per bin
//
// Row q (2..nom) holds the frequency ((q-1)·dom)/kTwoPi in Hz (F8.4) and the
// amplitudes of bin q of NS, EW and UD (E12.4), in the unit of the samples
// times seconds. The spectra are only read.
#ifndef SMPROC_OUTPUT_SPECTRUM_FILE_H_
#define SMPROC_OUTPUT_SPECTRUM_FILE_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "spectral/complex.h"
#include "spectral/components.h"
#include "text/text_layer.h"

namespace smproc {

// The modulus of z computed so that large parts cannot overflow: with b the
// larger and s the smaller of |re| and |im|, b when b + s == b, else
// b·sqrt(1 + (s/b)²).
double amplitude(Complex z);

// The three numbers of the heading line.
struct SpectrumHeading {
  double head2 = 0.0;
  double head3 = 0.0;
  double head4 = 0.0;
};

using ConstSpectrumSpans = std::array<std::span<const Complex>, kComponents>;

// Appends the rows of bins first_q..last_q (1-based) to out.
void append_spectrum_rows(std::string& out, const ConstSpectrumSpans& fx,
                          double dom, int first_q, int last_q);

// Writes "amp3.csv" on the spectrum unit: heading, then bins 2..nom.
// REQUIRES: every span holds at least nom elements. Throws Failure when the
// file cannot be opened, written or cut.
void write_spectrum_file(TextLayer& io, const ConstSpectrumSpans& fx, int nom,
                         double dom, const SpectrumHeading& heading);

}  // namespace smproc

#endif  // SMPROC_OUTPUT_SPECTRUM_FILE_H_
