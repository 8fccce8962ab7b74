/*
 * Cuts the time window out of the processed waveforms and writes it as the waveform file.
 * samples_in saturates sample counts at the int range, and the index arithmetic runs in long long.
 * cut_window copies the window with zero padding. stride_for_skip and row_count fix the rows, and
 * write_waveform_file writes the heading, then rows chunk by chunk through append_waveform_rows.
 */
#include "output/waveform_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/output_files.h"
#include "layout/record_files.h"
#include "output/row_chunks.h"
#include "text/writing/list_line.h"
#include "text/writing/row.h"

namespace smproc {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

int saturate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, kIntMin, kIntMax));
}

}  // namespace

int samples_in(double seconds, double dt) {
  const double q = seconds / dt;
  // A NaN quotient, such as 0/0, gives 0 samples; the range checks come before the cast because
  // converting an out-of-range double to int is undefined.
  if (std::isnan(q)) return 0;
  if (q >= 2147483647.0) return kIntMax;
  if (q <= -2147483648.0) return kIntMin;
  return static_cast<int>(q);  // truncates toward zero
}

int window_start(double stime, double dt) { return samples_in(stime, dt); }

int window_length(double dur, double dt) {
  // The sum is taken in long long, so a length of INT_MAX + 1 saturates back to INT_MAX instead of
  // overflowing.
  return saturate(static_cast<long long>(samples_in(dur, dt)) + 1);
}

int cut_window(int nstime, int ndur, const ConstSampleSpans& xr,
               const SampleSpans& x) {
  const long long capacity = static_cast<long long>(x[0].size());
  const long long n = std::min<long long>(ndur, capacity);
  for (long long i = 1; i <= n; ++i) {
    const long long source = i + nstime;
    for (std::size_t k = 0; k < kComponents; ++k) {
      // With nstime = -2, i = 1 gives source -1, which is outside, so 0; i = 3 gives source 1,
      // which is element 0.
      const bool inside =
          source > 0 && source <= static_cast<long long>(xr[k].size());
      x[k][static_cast<std::size_t>(i - 1)] =
          inside ? xr[k][static_cast<std::size_t>(source - 1)] : 0.0;
    }
  }
  return ndur > capacity ? static_cast<int>(capacity) : ndur;
}

int stride_for_skip(int iskip) {
  if (iskip < 0) return 1;
  return saturate(static_cast<long long>(iskip) + 1);
}

int row_count(int nt, int stride) {
  // With nt = 10 and stride = 3 this gives 4 rows (indices 1, 4, 7, 10); nt = 0 gives 0.
  const long long count = (static_cast<long long>(nt) - 1 + stride) / stride;
  return count > 0 ? static_cast<int>(count) : 0;
}

void append_waveform_rows(std::string& out, const ConstSampleSpans& x,
                          double dt, long long first, int stride, int count) {
  long long i = first;
  for (int r = 0; r < count; ++r, i += stride) {
    const std::size_t e = static_cast<std::size_t>(i - 1);
    const double values[4] = {static_cast<double>(i - 1) * dt, x[0][e], x[1][e],
                              x[2][e]};
    append_row(out, kWaveformRow, values);
  }
}

void write_waveform_file(TextLayer& io, std::string_view name,
                         const ConstSampleSpans& x, int nt, int stride,
                         double dt) {
  io.open(Unit::kRecord, name);
  ListLine line;
  line.text(kWaveformAxisHeading);
  for (std::string_view component : kComponentNames) {
    line.text(",").text(component);
  }
  io.write_line(Unit::kRecord, line);

  const int rows = row_count(nt, stride);
  std::string chunk;
  long long first = 1;
  for (int done = 0; done < rows; done += kRowsPerChunk) {
    const int count = std::min(kRowsPerChunk, rows - done);
    chunk.clear();
    append_waveform_rows(chunk, x, dt, first, stride, count);
    io.write_rows(Unit::kRecord, chunk, kWaveformRow.text);
    // The next chunk starts one stride after this chunk's last row; long long keeps a large stride
    // from overflowing.
    first += static_cast<long long>(count) * stride;
  }
  io.close(Unit::kRecord);
}

}  // namespace smproc
