// Speed of smmetrics' measures on the largest bundled record (KiK-net
// ISKH01, 3 × 30000 samples at 0.01 s, padded with zeros to 32768): the
// response spectra of three components at the 105 standard periods, the
// RotD50/RotD100 spectra of the horizontals over 180 angles, and
// Konno-Ohmachi smoothing of three 16384-bin spectra onto 100 frequencies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "metrics/konno_ohmachi.h"
#include "metrics/oscillator_bank.h"
#include "metrics/record_folder.h"
#include "metrics/response_spectrum.h"

namespace smproc::metrics {
namespace {

constexpr std::size_t kSamples = 32768;

// Builds the shared record once, on the first call, so every benchmark here uses the same samples
// and the file read is never inside a timed loop.
const ThreeComponents& record() {
  static const ThreeComponents r = [] {
    RecordFolder folder;
    std::string err;
    if (!read_record_folder(
            std::string(SMPROC_SOURCE_DIR) + "/bench/data/kiknet-iskh01",
            &folder, &err)) {
      // A static initializer has no benchmark state to skip with an error, so a record that cannot
      // be read stops the whole run.
      std::abort();
    }
    // Pads each component with zeros up to kSamples; a longer component would be cut to that
    // length.
    for (auto& v : folder.samples.values) v.resize(kSamples, 0.0);
    return folder.samples;
  }();
  return r;
}

void BM_ResponseSpectraThreeComponents(benchmark::State& state) {
  const ThreeComponents& r = record();
  for (auto _ : state) {
    for (const auto& v : r.values) {
      benchmark::DoNotOptimize(
          response_spectrum(v, r.dt, standard_periods(), 0.05));
    }
  }
  // Counts one item per sample per period: one iteration with 105 periods gives 3 × 32768 × 105 =
  // 10,321,920.
  state.SetItemsProcessed(state.iterations() * 3 * kSamples *
                          static_cast<long>(standard_periods().size()));
}
BENCHMARK(BM_ResponseSpectraThreeComponents)->Unit(benchmark::kMillisecond);

// The same oscillators with each kernel: 0 portable, 1 AVX2, 2 AVX-512.
void BM_ResponseSpectraKernel(benchmark::State& state) {
  const auto kernel = static_cast<VectorKernel>(state.range(0));
  // Skipped rather than failed, so the portable kernel's timing still appears on processors
  // without AVX2 or AVX-512.
  if (!vector_kernel_available(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  const ThreeComponents& r = record();
  // The steps are built outside the timed loop, so only peak_responses is measured.
  std::vector<OscillatorStep> steps;
  for (double t : standard_periods()) {
    steps.push_back(oscillator_step(t, 0.05, r.dt));
  }
  for (auto _ : state) {
    for (const auto& v : r.values) {
      benchmark::DoNotOptimize(peak_responses(steps, v, kernel));
    }
  }
}
BENCHMARK(BM_ResponseSpectraKernel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_RotD50Spectrum(benchmark::State& state) {
  const ThreeComponents& r = record();
  for (auto _ : state) {
    benchmark::DoNotOptimize(rotd_response_spectra(
        r.values[0], r.values[1], r.dt, standard_periods(), 0.05, 180));
  }
}
BENCHMARK(BM_RotD50Spectrum)->Unit(benchmark::kMillisecond);

void BM_KonnoOhmachiThreeSpectra(benchmark::State& state) {
  const std::size_t bins = 16384;
  std::vector<double> f(bins);
  std::vector<std::vector<double>> spectra(3, std::vector<double>(bins));
  for (std::size_t i = 0; i < bins; ++i) {
    // Bin i+1 of a 32768-point transform at 0.01 s: i = 0 gives 1/327.68 ≈ 0.0031 Hz, and i =
    // 16383 gives 50 Hz.
    f[i] = static_cast<double>(i + 1) / (static_cast<double>(2 * bins) * 0.01);
    for (std::size_t c = 0; c < 3; ++c) {
      // Values lie between 0 and 2, so no amplitude is negative.
      spectra[c][i] = 1 + std::sin(0.37 * static_cast<double>(i * (c + 1)));
    }
  }
  const std::vector<double> centres = log_spaced_frequencies(0.05, 50, 33);
  for (auto _ : state) {
    benchmark::DoNotOptimize(konno_ohmachi_smooth(f, spectra, centres, 40));
  }
  // Reports how many centre frequencies the smoothing produced.
  state.counters["centres"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_KonnoOhmachiThreeSpectra)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace smproc::metrics
