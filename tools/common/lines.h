// Splitting text into lines.
#ifndef SMPROC_TOOLS_COMMON_LINES_H_
#define SMPROC_TOOLS_COMMON_LINES_H_

#include <string_view>
#include <vector>

namespace smproc::tools {

// Splits text into lines without their line ends (LF or CR LF). A last
// line end does not start another line; empty text has no lines. The views
// point into text.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_LINES_H_
