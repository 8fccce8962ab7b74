/*
 * Writes the three amplitude spectra as the spectrum file. write_spectrum_file opens the spectrum
 * unit, writes the heading line built with ListLine, then passes bins 2..nom to the text layer in
 * chunks of kRowsPerChunk rows. append_spectrum_rows renders each chunk, taking each bin's
 * frequency from its index and each modulus from amplitude().
 */
#include "output/spectrum_file.h"

#include <cmath>

#include "layout/output_files.h"
#include "layout/record_files.h"
#include "output/row_chunks.h"
#include "text/writing/list_line.h"
#include "text/writing/row.h"

namespace smproc {
double amplitude(Complex z) {
  const double a = std::fabs(z.re);
  const double c = std::fabs(z.im);
  const double b = a >= c ? a : c;
  const double s = a >= c ? c : a;
  // When s is negligible beside b, b alone is the modulus; this also covers both parts zero, so s
  // / b never divides 0 by 0.
  if (b + s == b) return b;
  const double r = s / b;
  return b * std::sqrt(1.0 + r * r);
}

void append_spectrum_rows(std::string& out, const ConstSpectrumSpans& fx,
                          double dom, int first_q, int last_q) {
  for (int q = first_q; q <= last_q; ++q) {
    const std::size_t bin = static_cast<std::size_t>(q - 1);
    const double f = (static_cast<double>(q - 1) * dom) / kTwoPi;
    const double values[4] = {f, amplitude(fx[0][bin]), amplitude(fx[1][bin]),
                              amplitude(fx[2][bin])};
    append_row(out, kSpectrumRow, values);
  }
}

void write_spectrum_file(TextLayer& io, const ConstSpectrumSpans& fx, int nom,
                         double dom, const SpectrumHeading& heading) {
  io.open(Unit::kSpectrum, kSpectrumFileName);
  ListLine line;
  line.text(kSpectrumAxisHeading)
      .text(",")
      .real(heading.head2)
      .text(",")
      .real(heading.head3)
      .text(",")
      .real(heading.head4);
  io.write_line(Unit::kSpectrum, line);

  std::string chunk;
  for (int q = 2; q <= nom; q += kRowsPerChunk) {
    // The last chunk stops at nom: for nom = 300, q = 2 gives last = 257, then q = 258 gives 300.
    const int last = nom - q < kRowsPerChunk ? nom : q + kRowsPerChunk - 1;
    chunk.clear();
    append_spectrum_rows(chunk, fx, dom, q, last);
    io.write_rows(Unit::kSpectrum, chunk, kSpectrumRow.text);
  }
  io.close(Unit::kSpectrum);
}

}  // namespace smproc
