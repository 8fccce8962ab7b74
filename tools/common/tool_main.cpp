/*
 * Wraps a tool's body so that both memory exceptions fall through their empty handlers to one
 * shared message and status 1.
 */
#include "common/tool_main.h"

#include <csignal>
#include <iostream>
#include <new>
#include <stdexcept>

namespace smproc::tools {

int run_tool(std::string_view tool, const std::function<int()>& body) {
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::cerr << tool
            << ": out of memory: the input needs more memory than the "
               "system gives (see ulimit -v)\n";
  return 1;
}

}  // namespace smproc::tools
