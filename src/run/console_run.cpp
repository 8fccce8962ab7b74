#include "run/console_run.h"

#include "run/run_state_allocation.h"
#include "text/byte_sink.h"
#include "text/byte_source.h"
#include "text/interrupt.h"
#include "text/text_layer.h"

namespace smproc {

RunEnd run_on_console() {
  install_interrupt_handling();
  const RunStatePtr state = allocate_run_state();
  FdSource console_in(0);
  StdoutSink console_out;
  StderrSink console_err;
  TextLayer io(console_in, console_out, console_err);
  return run_processing(io, *state);
}

}  // namespace smproc
