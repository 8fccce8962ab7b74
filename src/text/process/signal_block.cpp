/*
 * Blocks just the ending signals with pthread_sigmask, saving the old mask. release restores that
 * mask once and clears active_, so the destructor does nothing after an early release.
 */
#include "text/process/signal_block.h"

#include "text/process/ending_signals.h"

namespace smproc {

SignalBlock::SignalBlock(bool block) : active_(block) {
  if (!active_) return;
  sigset_t set;
  sigemptyset(&set);
  for (const EndingSignal& e : kEndingSignals) sigaddset(&set, e.signal);
  pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() { release(); }

void SignalBlock::release() {
  if (active_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  active_ = false;
}

}  // namespace smproc
