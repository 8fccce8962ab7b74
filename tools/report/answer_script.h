// What an answer script asks smproc to do, in the plots' terms: the
// band-pass corners, the quantity the operator makes of an acceleration
// record, the window's start and the waveform file's name. The script is
// read as smproc reads it (run/processing_run.h).
#ifndef SMPROC_TOOLS_REPORT_ANSWER_SCRIPT_H_
#define SMPROC_TOOLS_REPORT_ANSWER_SCRIPT_H_

#include <optional>
#include <string>
#include <string_view>

#include "metrics/processed_record.h"
#include "plot/plots.h"
#include "plot/quantity.h"

namespace smproc::tools {

struct Processing {
  std::optional<Corners> corners;    // when the band-pass is on
  std::optional<Quantity> quantity;  // of an acceleration record
  double window_start = 0;           // s; 0 without a window
  std::string waveform_file;         // e.g. "vel.csv"
  metrics::ProcessingPlan plan;      // what the measures apply
};

// Reads the answers; nullopt when the script ends early or smproc would
// refuse an answer.
std::optional<Processing> read_answer_script(std::string_view text);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_REPORT_ANSWER_SCRIPT_H_
