/*
 * Blocks the four ending signals for the calling thread, keeping the earlier mask that the
 * destructor puts back whole.
 */
#include "common/signal_hold.h"

#include <pthread.h>

#include <initializer_list>

namespace smproc::tools {

SignalHold::SignalHold() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &old_);
}

SignalHold::~SignalHold() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace smproc::tools
