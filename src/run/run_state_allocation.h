// Where the run state lives: memory the system may back with huge pages,
// else ordinary memory.
//
// The run state is about 3 MB; touching it in huge pages costs two page
// faults instead of some 800, most of a short run's time beyond its input
// and output (memory/huge_pages.h). Where the address space for that block
// cannot be had (a tight `ulimit -v`), ordinary memory serves.
#ifndef SMPROC_RUN_RUN_STATE_ALLOCATION_H_
#define SMPROC_RUN_RUN_STATE_ALLOCATION_H_

#include <memory>

#include "run/run_state.h"

namespace smproc {

struct RunStateDeleter {
  bool mapped = false;  // a huge-page block, else ordinary memory
  void operator()(RunState* s) const;
};

using RunStatePtr = std::unique_ptr<RunState, RunStateDeleter>;

// A new run state, its arrays not filled (see RunState). Throws std::bad_alloc
// when there is no memory of either kind.
RunStatePtr allocate_run_state();

// Makes the run state new again, as allocate_run_state() gives it, for the
// next run.
void reset_run_state(RunState& s);

}  // namespace smproc

#endif  // SMPROC_RUN_RUN_STATE_ALLOCATION_H_
