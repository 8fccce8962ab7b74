/*
 * Turns a run state's answer fields into RunAnswers, keeping only the answers that took effect.
 */
#include "run/run_summary.h"

#include <algorithm>
#include <string_view>

namespace smproc {

RunAnswers answers_of(const RunState& s) {
  RunAnswers a;
  const int polarity[3] = {s.my1, s.my2, s.my3};
  for (std::size_t k = 0; k < a.reversed.size(); ++k) {
    // A record counts as reversed only when the general polarity answer and its own answer are
    // both 1.
    a.reversed[k] = s.myes == 1 && polarity[k] == 1;
  }
  if (s.nbd == 1) a.corners = BandPassCorners{s.fl1, s.fl2, s.fh1, s.fh2};
  a.operation = s.nit;
  if (s.icut == 1) a.window = TimeWindow{s.stime, s.dur};
  a.stride = std::max(s.iskip, 1);  // the row stride, once it is asked
  const std::string_view name = s.otfile;
  // Trailing blanks are cut, so "out.txt  " gives "out.txt"; an empty or all-blank name gives an
  // empty string, because npos + 1 wraps to 0.
  a.output_name = std::string(name.substr(0, name.find_last_not_of(' ') + 1));
  return a;
}

}  // namespace smproc
