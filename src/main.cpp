// smproc: processes one three-component strong-motion record through a
// fixed console dialogue. It takes no arguments for the run itself.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "run/console_run.h"
#include "run/usage.h"
#include "text/process/abnormal_end.h"

namespace {

// Writes text to standard output. The streams library is not linked in:
// its start-up would cost every run more than these two lines are worth.
void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// The failure report when not even the text layer can be had.
constexpr std::string_view kNoMemoryAtAll =
    "allocate: Cannot allocate memory\r\n"
    "apparent state: unit 5 (unnamed)\r\n"
    "lately reading sequential formatted external IO\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--version") == 0) {
      print("smproc " SMPROC_VERSION "\n");
      return 0;
    }
    print(smproc::usage_text());
    return smproc::asks_for_usage(argv[1]) ? 0 : 2;
  }
  try {
    switch (smproc::run_on_console()) {
      case smproc::RunEnd::kFinished:
        return 0;
      case smproc::RunEnd::kTooLong:
        return smproc::kTooLongExitStatus;
      case smproc::RunEnd::kInterrupted:  // only with a stop request
        return 1;
      case smproc::RunEnd::kFailed:
        break;
    }
  } catch (const std::bad_alloc&) {
    (void)!::write(2, kNoMemoryAtAll.data(), kNoMemoryAtAll.size());
  }
  smproc::abort_without_core();
}
