// Holding off the interrupt and termination signals around a step the
// interrupt handler must never see half done (a write to a regular file, an
// open, a close).
#ifndef SMPROC_TEXT_SIGNAL_BLOCK_H_
#define SMPROC_TEXT_SIGNAL_BLOCK_H_

#include <signal.h>

namespace smproc {

// Blocks SIGINT and SIGTERM while it lives (when asked to) and restores the
// previous mask afterwards.
class SignalBlock {
 public:
  explicit SignalBlock(bool block = true);
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  bool active_;
  sigset_t old_;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_SIGNAL_BLOCK_H_
