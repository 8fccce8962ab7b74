// smproc: processes one three-component strong-motion record through a
// fixed console dialogue. It takes no arguments for the run itself.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <new>
#include <string_view>

#include "run/console_run.h"
#include "text/abnormal_end.h"

namespace {

constexpr const char* kUsage =
    "Usage: smproc < answers.txt\n"
    "\n"
    "Processes one three-component strong-motion record. Reads the record\n"
    "files qm_velardNS, qm_velardEW and qm_velardUD in the current directory,\n"
    "asks its questions on standard output and reads the answers from\n"
    "standard input, and writes the amplitude spectra to amp3.csv and the\n"
    "processed waveforms to a CSV file whose name it asks for.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// The failure report when not even the text layer can be had.
constexpr std::string_view kNoMemoryAtAll =
    "allocate: Cannot allocate memory\r\n"
    "apparent state: unit 5 (unnamed)\r\n"
    "lately reading sequential formatted external IO\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::cout << "smproc " << SMPROC_VERSION << '\n';
      return 0;
    }
    std::cout << kUsage;
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  try {
    if (smproc::run_on_console() == smproc::RunEnd::kFailed) {
      smproc::abort_without_core();
    }
  } catch (const std::bad_alloc&) {
    (void)!::write(2, kNoMemoryAtAll.data(), kNoMemoryAtAll.size());
    smproc::abort_without_core();
  }
  return 0;
}
