// A record's own answer script: the batch's answers, as the program reads
// them (run/processing_run.h), with the record's corners for the band-pass.
// The script is written out in full, one answer to a line:
//
//   0                        no polarity change (or 1 and the three answers)
//   1                        band-pass on
//   0.0707 0.141 18.8 37.5   the record's corners
//   1                        the operator
//   0                        no window (or 1, its start and its duration)
//   0                        the skip answer
//   vel.csv                  the waveform file
//                            the last, empty line
//
// numbers with the fewest digits that read back exactly. The batch's
// script is read once; the script made from it is read back then, and must
// give the batch's answers but for the corners, else there is none.
#ifndef SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_
#define SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/record_description.h"
#include "quality/corner_rule.h"

namespace smproc::quality {

// The name a record's own answer script gets beside its outputs.
using tools::kRecordAnswersFile;

// "0.0707 0.141 18.8 37.5".
std::string corners_line(const Corners& corners);

// The batch's answers, ready to take each record's corners.
class CornerScript {
 public:
  // Nothing when the program would not follow `script` to its end.
  static std::optional<CornerScript> from(std::string_view script);

  // The script with `corners`. REQUIRES: fL1 <= fL2 <= fH1 <= fH2.
  std::string with(const Corners& corners) const;

 private:
  std::string before_;  // the lines before the corners' line
  std::string after_;   // the lines after it
};

// CornerScript::from(script)->with(corners), when there is one.
std::optional<std::string> script_with_corners(std::string_view script,
                                               const Corners& corners);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_CORNER_SCRIPT_H_
