/*
 * Places the run state in a huge-page block when map_huge_pages returns one, else in malloc
 * memory, and constructs it in place; the deleter records which kind of memory it is, so that
 * release frees it the matching way.
 */
#include "run/run_state_allocation.h"

#include <cstdlib>
#include <new>

#include "memory/huge_pages.h"

namespace smproc {
namespace {

void release(void* memory, bool mapped) {
  if (mapped) {
    unmap_huge_pages(memory, sizeof(RunState));
  } else {
    std::free(memory);
  }
}

}  // namespace

void RunStateDeleter::operator()(RunState* s) const {
  s->~RunState();
  release(s, mapped);
}

RunStatePtr allocate_run_state() {
  void* memory = map_huge_pages(sizeof(RunState));
  const bool mapped = memory != nullptr;
  if (!mapped) {
    memory = std::malloc(sizeof(RunState));
    if (memory == nullptr) throw std::bad_alloc();
  }
  try {
    return RunStatePtr(new (memory) RunState, RunStateDeleter{mapped});
  } catch (...) {
    // If construction throws, the block is released before the exception is rethrown, so it does
    // not leak.
    release(memory, mapped);
    throw;
  }
}

void reset_run_state(RunState& s) {
  s.~RunState();
  new (&s) RunState;
}

}  // namespace smproc
