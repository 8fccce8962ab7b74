// Inputs shared by the micro-benchmarks: a record-like signal, its record
// file text, and the values of the two output files' rows.
#ifndef SMPROC_BENCH_BENCH_SIGNAL_H_
#define SMPROC_BENCH_BENCH_SIGNAL_H_

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "spectral/complex.h"

namespace smproc::bench {

// Sample t of an accelerogram-like signal in gal: a few hundred gal of
// shaking that grows and decays, on an offset of 10 gal.
inline double record_sample(std::size_t t) {
  const double x = static_cast<double>(t);
  const double envelope = x / 3000.0 * std::exp(1.0 - x / 3000.0);
  return 10.0 + 400.0 * envelope * std::sin(0.013 * x) * std::cos(0.0007 * x) +
         3.0 * std::sin(0.31 * x);
}

// n samples as the packed input of a forward transform (imaginary parts 0).
inline std::vector<Complex> record_like_spectrum_input(int n) {
  std::vector<Complex> a(static_cast<std::size_t>(n));
  for (std::size_t t = 0; t < a.size(); ++t) a[t] = {record_sample(t), 0.0};
  return a;
}

// A record file of n samples as the real files are written: two header
// lines, then five values to a line, each "%14.6e", LF line ends.
inline std::string record_file_text(int n) {
  std::string text =
      "Station BENCH NS component acceleration (gal)\n"
      "dt=0.01 s npts=" +
      std::to_string(n) + "\n";
  char value[32];
  for (int t = 0; t < n; ++t) {
    std::snprintf(value, sizeof value, "%14.6e",
                  record_sample(static_cast<std::size_t>(t)));
    text += value;
    if (t % 5 == 4 || t == n - 1) text += '\n';
  }
  return text;
}

// The four values of spectrum row q (q from 2): the frequency in Hz and
// three amplitudes spread over several decades, as a record's spectra are.
inline std::vector<double> spectrum_row_values(int q, int nf) {
  const double dom = 6.283185307 / (nf * 0.009999999776482582);
  const double f = (static_cast<double>(q - 1) * dom) / 6.283185307;
  const double decay = std::exp(-f / 4.0);
  return {f, 120.0 * decay * (1.5 + std::sin(0.37 * q)),
          35.0 * decay * (1.2 + std::cos(0.11 * q)),
          0.8 * decay * (1.1 + std::sin(0.05 * q))};
}

// The four values of waveform row i (i from 1): the time and three
// velocity-like samples in cm/s.
inline std::vector<double> waveform_row_values(int i) {
  const auto t = static_cast<std::size_t>(i - 1);
  const double time = static_cast<double>(i - 1) * 0.009999999776482582;
  return {time, 0.35 * (record_sample(t) - 10.0),
          -0.21 * (record_sample(t + 7) - 10.0),
          0.05 * (record_sample(t + 13) - 10.0)};
}

}  // namespace smproc::bench

#endif  // SMPROC_BENCH_BENCH_SIGNAL_H_
