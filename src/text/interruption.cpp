/*
 * The message of an ending signal: "Interrupt" for SIGINT, "Killed" otherwise.
 */
#include "text/interruption.h"

#include <signal.h>

namespace smproc {

std::string_view interruption_message(int signal) {
  return signal == SIGINT ? "Interrupt" : "Killed";
}

}  // namespace smproc
