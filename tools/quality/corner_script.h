// A record's own answer script: the batch's script with its band-pass
// answer replaced by the record's corners. Every other byte of the script
// stays as it is, so the run asks and answers everything else as the batch
// does; the band-pass answer becomes two lines,
//
//   1
//   0.0707 0.141 18.8 37.5
//
// the corners written with the fewest digits that read back exactly, with
// the script's own line end (CR LF when its first line ends so).
#ifndef SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_
#define SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_

#include <optional>
#include <string>
#include <string_view>

#include "quality/corner_rule.h"

namespace smproc::quality {

// The name a record's own answer script gets beside its outputs.
inline constexpr std::string_view kRecordAnswersFile = "answers.auto.txt";

// "0.0707 0.141 18.8 37.5".
std::string corners_line(const Corners& corners);

// The script with the corners; nothing when `script` cannot be followed to
// its end (see metrics/answer_plan.h).
std::optional<std::string> script_with_corners(std::string_view script,
                                               const Corners& corners);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_
