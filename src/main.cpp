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
#include "run/usage.h"

namespace {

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
    std::cout << smproc::usage_text();
    return smproc::asks_for_usage(argv[1]) ? 0 : 2;
  }

  smproc::install_interrupt_handling();
  auto state = make_run_state();
  smproc::FdSource console_in(0);
  smproc::StdoutSink console_out;
  smproc::StderrSink console_err;
  smproc::TextLayer io(console_in, console_out, console_err);
  if (smproc::run_processing(io, *state) == smproc::RunEnd::kFailed) {
    std::abort();
  }
  return 0;
}
