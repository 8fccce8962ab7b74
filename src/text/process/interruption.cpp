/*
 * Looks up the signal's message, taking SIGTERM's while no entry has matched, and strips the
 * trailing kLineEnd.
 */
#include "text/process/interruption.h"

#include <signal.h>

#include "text/process/ending_signals.h"
#include "text/layout.h"

namespace smproc {

std::string_view interruption_message(int signal) {
  std::string_view message;
  for (const EndingSignal& e : kEndingSignals) {
    // An exact match later in the table overwrites the SIGTERM fallback.
    if (e.signal == signal || (message.empty() && e.signal == SIGTERM)) {
      message = e.message;
    }
  }
  if (message.ends_with(kLineEnd)) message.remove_suffix(kLineEnd.size());
  return message;
}

}  // namespace smproc
