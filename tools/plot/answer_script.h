// What an answer script asks smproc to do, as far as the plots need it: the
// band-pass corners, the quantity the operator makes of an acceleration
// record, the window's start and the waveform file's name.
//
// The answers come in the order of smproc's questions: polarity (1, then
// one answer for each of the three files), band-pass (1, then the four
// corners on one or more lines), operator (0 none, 1 integrate, 2 twice,
// 3 differentiate), window (1, then start and duration), skip, and the
// waveform file's name. Blank lines are passed over; a line's first value
// is its answer.
#ifndef SMPROC_TOOLS_PLOT_ANSWER_SCRIPT_H_
#define SMPROC_TOOLS_PLOT_ANSWER_SCRIPT_H_

#include <optional>
#include <string>
#include <string_view>

#include "plot/plots.h"
#include "plot/quantity.h"

namespace smproc::tools {

struct Processing {
  std::optional<Corners> corners;    // when the band-pass is on
  std::optional<Quantity> quantity;  // of an acceleration record
  double window_start = 0;           // s; 0 without a window
  std::string waveform_file;         // e.g. "vel.csv"
};

// Reads the answers; nullopt when the script ends early or an answer is
// not a number where one is needed.
std::optional<Processing> read_answer_script(std::string_view text);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_ANSWER_SCRIPT_H_
