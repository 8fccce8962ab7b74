// Speed of the list-style read on one record file of 32768 samples, read
// the way record input reads it: the two header records into a 40-character
// text item, then groups of five reals until the end of the file.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "bench_signal.h"
#include "text/reading/byte_source.h"
#include "text/reading/char_source.h"
#include "text/reading/list_reader.h"

namespace smproc {
namespace {

constexpr int kSamples = 32768;
constexpr int kGroup = 5;

// Reads the whole record; returns the samples read.
int read_record(const std::string& text, std::vector<double>& xr,
                std::string& head) {
  MemorySource bytes(text);
  CharSource chars(bytes);
  bool end_flag = false;
  const std::array<ReadTarget, 1> header{ReadTarget::of(head, 40)};
  list_read(chars, end_flag, header, false);
  list_read(chars, end_flag, header, false);
  std::size_t i = 0;
  for (;;) {
    double* group = &xr[i];
    const std::array<ReadTarget, kGroup> targets{
        ReadTarget::of(group[0]), ReadTarget::of(group[1]),
        ReadTarget::of(group[2]), ReadTarget::of(group[3]),
        ReadTarget::of(group[4])};
    if (list_read(chars, end_flag, targets, true) != ReadStatus::kDone) break;
    i += kGroup;
  }
  return static_cast<int>(i);
}

// The memory source takes its own copy of the text (about 450 kB) in every
// iteration; that copy is part of the time measured.
void BM_ReadRecordFile(benchmark::State& state) {
  const std::string text = bench::record_file_text(kSamples);
  std::vector<double> xr(kSamples + kGroup);
  std::string head;
  int count = 0;
  for (auto _ : state) {
    count = read_record(text, xr, head);
    benchmark::DoNotOptimize(xr.data());
    benchmark::ClobberMemory();
  }
  if (count != kSamples / kGroup * kGroup) {
    state.SkipWithError("the record was not read to its end");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long long>(text.size()));
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ReadRecordFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace smproc
