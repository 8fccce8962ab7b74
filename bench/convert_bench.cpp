// Speed of smconvert's conversion of a whole record, from the bytes of its
// files (already in memory) to the texts of the three record files:
// - the GeoNet V1A record WTMC, 3 x 65536 samples at 200 Hz, read at fixed
//   widths and resampled to 100 Hz;
// - the K-NET record AOM006, 3 x 11400 counts at 100 Hz, copied.
// Resampling alone is measured too, to tell reading from filtering.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/knet_file.h"
#include "convert/record_conversion.h"
#include "convert/resampling.h"
#include "convert/source_formats.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Minor page faults of this process so far.
long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

const fs::path kTools = fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data";

void convert_files(
    benchmark::State& state,
    const std::vector<std::pair<std::string, std::string>>& files,
    SourceFormat format) {
  std::size_t bytes = 0;
  for (const auto& f : files) bytes += f.second.size();
  const long faults_before = minor_faults();
  for (auto _ : state) {
    std::vector<Channel> channels;
    std::string err;
    for (const auto& [name, text] : files) {
      if (!read_source(name, text, format, ReadContext{}, &channels, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
    }
    ConvertedRecord record;
    if (!convert_channels(std::move(channels), {}, &record, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    benchmark::DoNotOptimize(record.texts[2].data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
  // Fresh memory the conversion touches: on a virtual machine each first
  // touch of a page can cost several microseconds.
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(minor_faults() - faults_before),
                         benchmark::Counter::kAvgIterations);
}

void BM_ConvertGeonetV1a200Hz(benchmark::State& state) {
  const std::string name = "20161113_110259_WTMC_20.V1A";
  convert_files(state, {{name, slurp(kTools / "formats/geonet_v1a" / name)}},
                SourceFormat::kGeonet);
}
BENCHMARK(BM_ConvertGeonetV1a200Hz)->Unit(benchmark::kMillisecond);

void BM_ConvertKnet100Hz(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* ext : {".NS", ".EW", ".UD"}) {
    const std::string name = std::string("AOM0061801241951") + ext;
    files.emplace_back(name, slurp(kTools / name));
  }
  convert_files(state, files, SourceFormat::kKnet);
}
BENCHMARK(BM_ConvertKnet100Hz)->Unit(benchmark::kMillisecond);

void BM_Resample65536From200Hz(benchmark::State& state) {
  std::vector<double> x(65536);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::sin(0.01 * static_cast<double>(i)) +
           0.1 * std::sin(1.3 * static_cast<double>(i));
  }
  for (auto _ : state) {
    std::vector<double> out;
    std::string err;
    resample(x, 200, 100, &out, &err);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Resample65536From200Hz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace smproc::tools
