// The check of a tool's numeric option: a finite number within a stated
// range. Infinities, NaN and numbers outside the range are refused with a
// message that shows the bounds as short numbers.
#ifndef SMPROC_TOOLS_COMMON_FINITE_OPTION_H_
#define SMPROC_TOOLS_COMMON_FINITE_OPTION_H_

#include <CLI/CLI.hpp>
#include <string>

#include "common/number_format.h"
#include "common/number_text.h"

namespace smproc::tools {

// A CLI11 check: the value is a finite number from `lowest` to `highest`
// (`unit` is named after the bounds, as "s" or "Hz"). With
// `above_lowest`, `lowest` itself is refused.
inline CLI::Validator finite_in(double lowest, double highest,
                                const std::string& unit = "",
                                bool above_lowest = false) {
  const std::string range =
      (above_lowest ? "above " : "from ") + shortest_number(lowest) + " to " +
      shortest_number(highest) + (unit.empty() ? "" : " " + unit);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        if (!parse_finite_number(text, &v) || v < lowest || v > highest ||
            (above_lowest && v == lowest)) {
          return "expected a number " + range + ", found " +
                 std::string(text.substr(0, 40));
        }
        return "";
      },
      "NUMBER " + range);
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_FINITE_OPTION_H_
