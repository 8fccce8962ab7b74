// smproc: processes one three-component strong-motion record through a
// fixed console dialogue. It takes no arguments for the run itself.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "run/console_run.h"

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
  if (smproc::run_on_console() == smproc::RunEnd::kFailed) std::abort();
  return 0;
}
