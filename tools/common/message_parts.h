// The pieces of the tools' messages about bad input: where it is and what
// was found there.
#ifndef SMPROC_TOOLS_COMMON_MESSAGE_PARTS_H_
#define SMPROC_TOOLS_COMMON_MESSAGE_PARTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

// "NAME:LINE: ", the start of a message about line LINE (from 1) of NAME.
std::string at(std::string_view name, std::size_t line);

// The items joined with ", " ("a.NS, a.EW"); "" for none.
std::string comma_list(const std::vector<std::string>& items);

// s in double quotes, cut to its first `shown` characters and marked "..."
// when it is longer, made clean text (clean_text) for the terminal.
std::string quoted(std::string_view s, std::size_t shown);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_MESSAGE_PARTS_H_
