// What an smproc answer script asks for, as far as the measures and the
// plots need it: the components to negate, the band-pass corners, the operator
// (0 none, 1 integrate, 2 integrate twice, 3 differentiate), the window's start
// and the name of the waveform file. The script is followed the way smproc asks
// its questions: blank lines are passed over, the first value of a line answers
// (a line starting with ',' or '/' answers 0), the four corner frequencies may
// spread over several lines, and the file name is the whole line after the skip
// answer (at most 30 characters, blanks trimmed).
#ifndef SMPROC_TOOLS_METRICS_ANSWER_PLAN_H_
#define SMPROC_TOOLS_METRICS_ANSWER_PLAN_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "metrics/processed_record.h"

namespace smproc::metrics {

struct AnswerPlan {
  std::array<bool, 3> negate{};  // NS, EW, UD
  int operation = 0;
  std::string waveform_file;
  std::optional<std::array<double, 4>> corners;  // when the band-pass is on
  double window_start = 0;                       // s; 0 without a window
};

// The plan of `script`, or nothing when it ends early or an answer is not
// of the kind smproc asks for (smproc's run then fails anyway).
std::optional<AnswerPlan> read_answer_plan(std::string_view script);

// What the plan does to the record before its measures are taken.
ProcessingPlan processing_plan(const AnswerPlan& plan);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_ANSWER_PLAN_H_
