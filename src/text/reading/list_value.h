// One real number written as list-style input writes it ("1.5", "-2.5E-3",
// "0.1D0", "1.5-3"), for readers of the program's files that take their
// values one at a time.
#ifndef SMPROC_TEXT_READING_LIST_VALUE_H_
#define SMPROC_TEXT_READING_LIST_VALUE_H_

#include <optional>
#include <string_view>

namespace smproc {

// The value of `text` when the whole of it, blanks around it aside, is one
// real number a list-style read takes; nothing for anything else (an empty
// or null value, a repeat count, a slash, a second value, text).
std::optional<double> read_list_real(std::string_view text);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_LIST_VALUE_H_
