// FFTW's complex double transform at the program's largest length, as a
// yardstick for wvfast: the same in-place forward transform of the same
// input, with the same fresh copy per iteration. The plan (FFTW_ESTIMATE) is
// made once, outside the timed loop.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "bench_signal.h"

namespace smproc {
namespace {

void BM_FftwForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Complex> input = bench::record_like_spectrum_input(n);
  const std::size_t bytes = sizeof(fftw_complex) * static_cast<std::size_t>(n);
  auto* a = static_cast<fftw_complex*>(fftw_malloc(bytes));
  const fftw_plan plan = fftw_plan_dft_1d(n, a, a, FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    std::memcpy(a, input.data(), bytes);
    fftw_execute(plan);
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(a);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_FftwForward)->Arg(32768);

}  // namespace
}  // namespace smproc
