// smproc: processes one three-component strong-motion record through a
// fixed console dialogue. It takes no arguments for the run itself.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "run/console_run.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::cout << "smproc " << SMPROC_VERSION << '\n';
      return 0;
    }
    std::cout << smproc::usage_text();
    return smproc::asks_for_usage(argv[1]) ? 0 : 2;
  }
  if (smproc::run_on_console() == smproc::RunEnd::kFailed) std::abort();
  return 0;
}
