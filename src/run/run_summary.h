// What one processing run did: the answers as it read them, the sample
// count and transform length it worked with, and how it ended.
#ifndef SMPROC_RUN_RUN_SUMMARY_H_
#define SMPROC_RUN_RUN_SUMMARY_H_

#include <array>
#include <optional>
#include <string>

#include "run/run_state.h"
#include "spectral/band_pass.h"

namespace smproc {

// The exit status of a run whose UD record holds more than 32768 samples,
// too many to transform: nothing is processed and no file is written.
inline constexpr int kTooLongExitStatus = 3;

enum class RunEnd {
  kFinished,     // every stage ran: exit status 0
  kTooLong,      // stopped at " NT>2**15 !!!!!", nothing written: exit
                 // status kTooLongExitStatus
  kFailed,       // the failure report was written: end abnormally
  kInterrupted,  // the layer's stop request ended it: exit status 1
};

// A time window as typed: its start and its duration, in seconds from the
// record's first sample.
struct TimeWindow {
  double start = 0.0;
  double duration = 0.0;
};

// The answers of a run. Questions a run did not reach keep their "no"
// values.
struct RunAnswers {
  std::array<bool, 3> reversed{};          // NS, EW, UD negated
  std::optional<BandPassCorners> corners;  // when the band-pass is on
  // 0 none, 1 integrate, 2 integrate twice, 3 differentiate.
  int operation = 0;
  std::optional<TimeWindow> window;  // when a window is cut
  int stride = 1;                    // every stride-th sample is written
  std::string output_name;  // the waveform file, trailing blanks removed
};

struct RunSummary {
  RunEnd end = RunEnd::kFinished;
  RunAnswers answers;
  int nt = 0;      // samples of the last record read, or of the window
  int nf = 0;      // transform length; 0 when the run stopped before it
  int signal = 0;  // the stop request's signal, when interrupted
};

// The answers held in a run state.
RunAnswers answers_of(const RunState& s);

}  // namespace smproc

#endif  // SMPROC_RUN_RUN_SUMMARY_H_
