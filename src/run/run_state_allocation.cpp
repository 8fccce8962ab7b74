#include "run/run_state_allocation.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace smproc {

void RunStateDeleter::operator()(RunState* s) const {
  s->~RunState();
  std::free(s);
}

RunStatePtr allocate_run_state() {
  constexpr std::size_t kHugePage = std::size_t{1} << 21;
  constexpr std::size_t kSize =
      (sizeof(RunState) + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, kSize);
  if (memory != nullptr) {
    ::madvise(memory, kSize, MADV_HUGEPAGE);  // a hint; ignored where unknown
  } else {
    memory = std::malloc(sizeof(RunState));
    if (memory == nullptr) throw std::bad_alloc();
  }
  try {
    return RunStatePtr(new (memory) RunState);
  } catch (...) {
    std::free(memory);
    throw;
  }
}

void reset_run_state(RunState& s) {
  s.~RunState();
  new (&s) RunState;
}

}  // namespace smproc
