// What every tool does around its work: a write past the file-size limit
// fails with a message instead of killing the tool, and running out of
// memory ends it with a message and status 1 instead of an abort.
#ifndef SMPROC_TOOLS_COMMON_TOOL_MAIN_H_
#define SMPROC_TOOLS_COMMON_TOOL_MAIN_H_

#include <functional>
#include <string_view>

namespace smproc::tools {

// Runs `body` and returns its status. SIGXFSZ is ignored first, so that a
// write beyond `ulimit -f` fails with "File too large" where it happened.
// When memory cannot be had (std::bad_alloc, std::length_error), prints
// "TOOL: out of memory ..." to standard error and returns 1.
int run_tool(std::string_view tool, const std::function<int()>& body);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_TOOL_MAIN_H_
