// smproc: processes one three-component strong-motion record through a
// fixed console dialogue. It takes no arguments for the run itself.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>

#include "run/processing_run.h"
#include "run/run_state.h"
#include "run/text_layer.h"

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

// The run state (about 3 MB) in memory that the system may back with huge
// pages: touching it then costs two page faults instead of some 800, most of
// a short run's time beyond its input and output.
struct RunStateDeleter {
  void operator()(smproc::RunState* s) const {
    s->~RunState();
    std::free(s);
  }
};

std::unique_ptr<smproc::RunState, RunStateDeleter> make_run_state() {
  constexpr std::size_t kHugePage = std::size_t{1} << 21;
  constexpr std::size_t kSize =
      (sizeof(smproc::RunState) + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, kSize);
  if (memory == nullptr) throw std::bad_alloc();
  ::madvise(memory, kSize, MADV_HUGEPAGE);  // a hint; ignored where unknown
  return std::unique_ptr<smproc::RunState, RunStateDeleter>(
      new (memory) smproc::RunState());
}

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

  smproc::install_interrupt_handling();
  auto state = make_run_state();
  smproc::FdSource console_in(0);
  smproc::StdoutSink console_out;
  smproc::StderrSink console_err;
  smproc::TextLayer io(console_in, console_out, console_err);
  switch (smproc::run_processing(io, *state)) {
    case smproc::RunEnd::kStopped:
      return 0;
    case smproc::RunEnd::kInterrupted:  // only with a stop request
      return 1;
    case smproc::RunEnd::kFailed:
      break;
  }
  std::abort();
}
