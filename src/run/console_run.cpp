#include "run/console_run.h"

#include <new>

#include "run/run_state_allocation.h"
#include "text/process/interrupt.h"
#include "text/process/standard_streams.h"
#include "text/reading/byte_source.h"
#include "text/text_layer.h"
#include "text/writing/byte_sink.h"

namespace smproc {

RunEnd run_on_console() {
  // Before any file is opened: no record or output file may take the
  // number of a closed standard stream.
  if (!open_closed_standard_streams()) return RunEnd::kFailed;
  install_interrupt_handling();
  FdSource console_in(0);
  StdoutSink console_out;
  StderrSink console_err;
  TextLayer io(console_in, console_out, console_err);
  RunStatePtr state;
  try {
    state = allocate_run_state();
  } catch (const std::bad_alloc&) {
    io.report_out_of_memory();
    return RunEnd::kFailed;
  }
  return run_processing(io, *state).end;
}

}  // namespace smproc
