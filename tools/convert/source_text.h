// Reading the text of a network's file: lines, messages that name the file
// and line, numbers in the forms the networks write (".5", "-.000023",
// "1.5057E+0", "-11026"), fixed-width fields where numbers run together,
// and layouts given as "(8f10.6)".
#ifndef SMPROC_TOOLS_CONVERT_SOURCE_TEXT_H_
#define SMPROC_TOOLS_CONVERT_SOURCE_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace smproc::tools {

// s in double quotes, cut after 40 characters: what a message shows of
// the text it found.
std::string shown(std::string_view s);

// v with the fewest digits that read back as v: "0.005", "200", "9806.6".
std::string number_text(double v);

// A decimal number, possibly surrounded by blanks, with or without sign,
// leading digit, decimal point or exponent. Nothing for anything else,
// including a blank field and numbers that are not finite.
std::optional<double> parse_real(std::string_view s);

// A whole number, possibly surrounded by blanks.
std::optional<long long> parse_integer(std::string_view s);

// v as a count when it is a whole number from 0 to 10^9; nothing otherwise
// (a header value read as a real may be anything).
std::optional<std::size_t> whole_count(double v);

// The layout of a block of numbers: so many fields per line, each so many
// characters wide.
struct FieldLayout {
  int per_line = 0;
  int width = 0;
};

// A layout written as "(8f10.6)", "(10I8)", "(5E15.7)", "8f9.6" (case does
// not matter). Nothing for anything else or a layout of absurd size.
std::optional<FieldLayout> parse_layout(std::string_view s);

// Reads `count` numbers laid out as `layout` from lines[*line] on (0-based
// index), one field at a time by its columns, so that numbers written
// without a blank between them are still told apart. Moves *line past the
// block. A missing line, a short line or a field that is not a number is
// an error naming the file, the line and what was expected.
bool read_fixed_block(std::string_view name,
                      const std::vector<std::string_view>& lines,
                      std::size_t* line, std::size_t count,
                      const FieldLayout& layout, const char* what,
                      std::vector<double>* out, std::string* err);

// What follows `label` (found ignoring case) on `line`, trimmed; empty when
// the label is absent.
std::string_view after(std::string_view line, std::string_view label);

// The first blank-separated word of s; empty when there is none.
std::string_view first_word(std::string_view s);

// The first of the `count` lines from `start` that holds `label` (ignoring
// case), as an index into `lines`.
std::optional<std::size_t> find_text_line(
    const std::vector<std::string_view>& lines, std::size_t start,
    std::size_t count, std::string_view label);

// Whether the lines from `pos` to the end of the file are blank; else *err
// names the first that is not: "expected the end of the file after
// <after>, found ...".
bool expect_blank_to_end(std::string_view name,
                         const std::vector<std::string_view>& lines,
                         std::size_t pos, const std::string& after,
                         std::string* err);

// Whether s starts with `prefix`, ignoring the case of ASCII letters.
bool starts_with_nocase(std::string_view s, std::string_view prefix);

// The position of `needle` in s, ignoring case; npos when absent.
std::size_t find_nocase(std::string_view s, std::string_view needle);

// A number written with `decimals` digits after the point has this much
// room either side of the value it stands for: half a unit of its last
// digit.
double half_last_digit(std::string_view number);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SOURCE_TEXT_H_
