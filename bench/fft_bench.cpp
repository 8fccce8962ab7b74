// Speed of the radix-2 transform at the lengths the program uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "spectral/fft.h"

namespace smproc {
namespace {

// Forward transform of n samples of a real-looking record. Each iteration
// starts from a fresh copy, so the values do not grow from one iteration to
// the next; the copy is a small part of the time measured.
void BM_WvfastForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Complex> input(static_cast<std::size_t>(n));
  for (std::size_t t = 0; t < input.size(); ++t) {
    const double x = static_cast<double>(t);
    input[t] = {100.0 * std::sin(0.013 * x) * std::cos(0.0007 * x), 0.0};
  }
  std::vector<Complex> a(input.size());
  for (auto _ : state) {
    a = input;
    wvfast(n, a, -1);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_WvfastForward)->Arg(1024)->Arg(4096)->Arg(32768);

}  // namespace
}  // namespace smproc
