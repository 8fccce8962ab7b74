/*
 * Blocks SIGINT and SIGTERM while the object lives, when asked to, keeping the old mask that the
 * destructor restores.
 */
#include "text/signal_block.h"

namespace smproc {

SignalBlock::SignalBlock(bool block) : active_(block) {
  if (!active_) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() {
  if (active_) sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace smproc
