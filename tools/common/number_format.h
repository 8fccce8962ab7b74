// Writing numbers as decimal text for the tools' files (SVG, HTML, CSV,
// record files, messages). Every routine writes into a buffer large enough
// for any double in its style, so no value, however large, can give a cut
// or garbage text.
#ifndef SMPROC_TOOLS_COMMON_NUMBER_FORMAT_H_
#define SMPROC_TOOLS_COMMON_NUMBER_FORMAT_H_

#include <cstddef>
#include <string>

namespace smproc::tools {

// The fewest digits that read back as the same double: "0.1", "1e+300".
std::string shortest_number(double v);

// The most characters shortest_number writes for any double:
// "-2.2250738585072014e-308".
inline constexpr std::size_t kLongestShortestNumber = 24;

// Writes shortest_number(v) at `first`, which has room for
// kLongestShortestNumber characters, and returns the end of what it wrote:
// for writers of many numbers, without a string for each.
char* write_shortest_number(char* first, double v);

// v with `decimals` digits after the point (0 to 17; others are clamped):
// "12.50", "-0.001", and all 309 integer digits of 1e308.
std::string fixed_number(double v, int decimals);

// Appends fixed_number(v, decimals) to *out, without a temporary string.
void append_fixed_number(std::string* out, double v, int decimals);

// v with `digits` significant digits (1 to 17; others are clamped), in
// plain or exponent form, whichever is shorter: "0.03183096", "1.2e+70".
std::string general_number(double v, int digits);

// The room write_general_number needs at its first character: the longest
// general-style text, "-1.2345678901234567e+308" (24), and space for the
// whole-word copies it writes with.
inline constexpr std::size_t kGeneralNumberRoom = 40;

// Writes general_number(v, digits) at `first`, which has room for
// kGeneralNumberRoom characters, and returns the end of the text: for
// writers of many numbers, without a string for each.
char* write_general_number(char* first, double v, int digits);

// Appends general_number(v, digits) to *out, without a temporary string.
void append_general_number(std::string* out, double v, int digits);

// A measure as a table shows it: three significant digits in the general
// style, but written out from 1000 to below a million ("1690", not
// "1.69e+03"): "0.0105", "1.2e-06", "-25000", "2.5e+06".
std::string measure_number(double v);

// Non-finite values are written "nan", "inf" and "-inf" in every style.

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_NUMBER_FORMAT_H_
