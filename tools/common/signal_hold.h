// Holding back the signals that end a tool (interrupt, termination,
// hangup, quit) while it puts finished files in place, so that a signal
// never leaves half of a set of files replaced or a temporary file behind.
#ifndef SMPROC_TOOLS_COMMON_SIGNAL_HOLD_H_
#define SMPROC_TOOLS_COMMON_SIGNAL_HOLD_H_

#include <signal.h>

namespace smproc::tools {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT wait for the calling
// thread; one that arrived meanwhile takes effect when it goes away.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t old_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_SIGNAL_HOLD_H_
