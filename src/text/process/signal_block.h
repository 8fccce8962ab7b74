// Holding off the signals that end a run (text/process/ending_signals.h) around a
// step the interrupt handler must never see half done (a write to a regular
// file, an open, a close).
#ifndef SMPROC_TEXT_PROCESS_SIGNAL_BLOCK_H_
#define SMPROC_TEXT_PROCESS_SIGNAL_BLOCK_H_

#include <signal.h>

namespace smproc {

// Blocks those signals in the calling thread while it lives (when asked
// to) and restores its previous mask afterwards.
class SignalBlock {
 public:
  explicit SignalBlock(bool block = true);
  ~SignalBlock();
  // Restores the previous mask early.
  void release();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  bool active_;
  sigset_t old_;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_SIGNAL_BLOCK_H_
