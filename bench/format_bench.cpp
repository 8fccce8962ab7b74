// Speed of rendering the two output files' rows: 16384 spectrum rows
// (F8.4 and three E12.4 fields, the amp3.csv of a 32768-point transform) and
// 32768 waveform rows (F8.3 and three F12.4 fields).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "bench_signal.h"
#include "text/writing/row.h"

namespace smproc {
namespace {

constexpr int kSpectrumRows = 16384;
constexpr int kWaveformRows = 32768;
constexpr int kValuesPerRow = 4;

// Renders every row of `values` (kValuesPerRow values each) into one text,
// as the output files do in chunks.
void render_rows(benchmark::State& state, const RowLayout& layout,
                 const std::vector<double>& values) {
  const std::size_t rows = values.size() / kValuesPerRow;
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (std::size_t r = 0; r < rows; ++r) {
      append_row(out, layout,
                 std::span<const double>(values).subspan(r * kValuesPerRow,
                                                         kValuesPerRow));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(rows));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long long>(out.size()));
}

void BM_SpectrumRows(benchmark::State& state) {
  std::vector<double> values;
  for (int q = 2; q <= kSpectrumRows + 1; ++q) {
    for (double v : bench::spectrum_row_values(q, 2 * kSpectrumRows)) {
      values.push_back(v);
    }
  }
  render_rows(state, kSpectrumRow, values);
}

void BM_WaveformRows(benchmark::State& state) {
  std::vector<double> values;
  for (int i = 1; i <= kWaveformRows; ++i) {
    for (double v : bench::waveform_row_values(i)) values.push_back(v);
  }
  render_rows(state, kWaveformRow, values);
}

BENCHMARK(BM_SpectrumRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveformRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace smproc
