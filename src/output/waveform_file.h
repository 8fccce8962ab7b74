// The time window, the row stride and the waveform file.
//
// The window takes ndur samples starting after the first nstime samples of
// the processed waveforms (zeros in front for a negative start, zeros for
// any index past the arrays). The stride keeps every stride-th sample. The
// waveform file shows the three components side by side:
//
//   " time(s),NS,EW,UD\r\n"                                   heading
//   "   0.500,     -1.2345,      0.0000,     12.3456,\r\n"    one row a sample
//
// The time column is (i-1)·dt for the i-th written array element (F8.3); it
// starts at 0 at the first sample of the window. Samples are F12.4.
#ifndef SMPROC_OUTPUT_WAVEFORM_FILE_H_
#define SMPROC_OUTPUT_WAVEFORM_FILE_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "spectral/components.h"
#include "text/text_layer.h"

namespace smproc {

using ConstSampleSpans = std::array<std::span<const double>, kComponents>;

// The quotient seconds/dt truncated toward zero; quotients outside the
// 32-bit range saturate at its ends.
int samples_in(double seconds, double dt);

// The window start offset for a start time: samples_in(stime, dt).
int window_start(double stime, double dt);

// The window length for a duration: samples_in(dur, dt) + 1, so that both
// the first and the last sample of the duration count (saturating).
int window_length(double dur, double dt);

// Cuts the window: x(i) = xr(i + nstime) for i = 1..ndur, 0 where
// i + nstime is not an element of xr. A window longer than x holds is cut
// at x's capacity. Returns the new sample count: ndur, or x's capacity when
// ndur exceeds it.
int cut_window(int nstime, int ndur, const ConstSampleSpans& xr,
               const SampleSpans& x);

// The row stride for a skip answer: skip + 1; answers below 0 keep every
// sample (stride 1).
int stride_for_skip(int iskip);

// The number of rows for nt samples at the given stride:
// (nt - 1 + stride) / stride, at least 0.
int row_count(int nt, int stride);

// Appends the rows for array indices i = first, first + stride, ... (1-based),
// count rows in all.
void append_waveform_rows(std::string& out, const ConstSampleSpans& x,
                          double dt, long long first, int stride, int count);

// Writes the waveform file of the given name on the record unit.
// REQUIRES: nt does not exceed the capacity of x. Throws Failure when the
// file cannot be opened, written or cut.
void write_waveform_file(TextLayer& io, std::string_view name,
                         const ConstSampleSpans& x, int nt, int stride,
                         double dt);

}  // namespace smproc

#endif  // SMPROC_OUTPUT_WAVEFORM_FILE_H_
