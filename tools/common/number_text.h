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

// Reads the plain decimal at the start of [p, end) ("-12.5", "0.1235E-01":
// an optional '-', digits with an optional point, an optional exponent)
// when it has at most 19 digits and is read exactly the quick way; returns
// the end of what it read, with the value in *value, or nullptr (the text
// is something else, or needs parse_finite_number). What it reads, it reads
// as parse_finite_number does.
const char* scan_plain_decimal(const char* p, const char* end, double* value);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_NUMBER_TEXT_H_
