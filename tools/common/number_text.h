// Reading a number written as decimal text.
#ifndef SMPROC_TOOLS_COMMON_NUMBER_TEXT_H_
#define SMPROC_TOOLS_COMMON_NUMBER_TEXT_H_

#include <string_view>

namespace smproc::tools {

// True when the whole of s is a finite decimal number ("12", "-0.5",
// "1.2e-3", with or without one leading '+'); the number goes to *value.
// Blanks, other characters around the number, infinities and NaN are
// refused.
bool parse_finite_number(std::string_view s, double* value);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_NUMBER_TEXT_H_
