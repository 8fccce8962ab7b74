// Speed of the radix-2 transform at every power-of-two length from 1024 to
// 32768, the longest the program uses; the fitted complexity line shows the
// n log n growth.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench_signal.h"
#include "spectral/fft.h"

namespace smproc {
namespace {

// Forward transform of n samples of a real-looking record. Each iteration
// starts from a fresh copy, so the values do not grow from one iteration to
// the next; the copy (n complex values) is timed too, as it is in the FFTW
// benchmark. The table of twiddle factors is built by the first call of a
// length and direction and reused by the calls after it, as a run's three
// forward transforms reuse it; the timing is of the transform, as FFTW's is
// of a plan made beforehand.
void BM_WvfastForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Complex> input = bench::record_like_spectrum_input(n);
  std::vector<Complex> a(input.size());
  for (auto _ : state) {
    a = input;
    wvfast(n, a, -1);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

BENCHMARK(BM_WvfastForward)
    ->RangeMultiplier(2)
    ->Range(1024, 32768)
    ->Complexity(benchmark::oNLogN);

// The inverse direction at the program's largest length.
void BM_WvfastInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Complex> input = bench::record_like_spectrum_input(n);
  std::vector<Complex> a(input.size());
  for (auto _ : state) {
    a = input;
    wvfast(n, a, +1);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_WvfastInverse)->Arg(32768);

}  // namespace
}  // namespace smproc
