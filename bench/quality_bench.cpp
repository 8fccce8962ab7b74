// Cost of the automatic corners per record (smbatch --auto-corners) beside
// the processing run the batch makes of the same record anyway: the record
// judged from its samples in memory (windows, spectra, band, corners and
// every quality check), the same with the record files read and the answer
// script made, and one in-process run of the program on the record.
// Records: K-NET AOM006 (3 × 11400 samples) and KiK-net ISKH01
// (3 × 30000 samples), both at 0.01 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch/record_run.h"
#include "layout/record_files.h"
#include "metrics/record_folder.h"
#include "quality/corner_script.h"
#include "quality/folder_judgement.h"
#include "quality/record_quality.h"

namespace smproc::quality {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVelocityScript =
    "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n";

const char* const kRecords[] = {"examples/knet-aom006",
                                "bench/data/kiknet-iskh01"};

fs::path record_dir(const benchmark::State& state) {
  return fs::path(SMPROC_SOURCE_DIR) / kRecords[state.range(0)];
}

void BM_JudgeRecordInMemory(benchmark::State& state) {
  metrics::RecordFolder folder;
  std::string err;
  if (!metrics::read_record_folder(record_dir(state), &folder, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(assess_record(folder.samples, {}));
  }
}
BENCHMARK(BM_JudgeRecordInMemory)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_JudgeFolder(benchmark::State& state) {
  const std::optional<CornerScript> script =
      CornerScript::from(kVelocityScript);
  if (!script) std::abort();
  for (auto _ : state) {
    FolderJudgement j;
    std::string err;
    if (!judge_folder(record_dir(state), *script, &j, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_JudgeFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The batch's own work on the record: one in-process run writing amp3.csv
// and vel.csv, in a scratch copy of the record files.
void BM_ProcessingRun(benchmark::State& state) {
  const fs::path scratch = fs::temp_directory_path() /
                           ("quality_bench_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  for (std::string_view name : kRecordFileNames) {
    fs::copy_file(record_dir(state) / name, scratch / name,
                  fs::copy_options::overwrite_existing);
  }
  tools::RecordRunner runner;
  for (auto _ : state) {
    benchmark::DoNotOptimize(runner.run(scratch, kVelocityScript));
  }
  fs::remove_all(scratch);
}
BENCHMARK(BM_ProcessingRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace smproc::quality
