// The signals that end a run through the interrupt handler, each with the
// message it writes on standard error: the console interrupt, the
// termination request, the hangup of the terminal and the quit key.
#ifndef SMPROC_TEXT_PROCESS_ENDING_SIGNALS_H_
#define SMPROC_TEXT_PROCESS_ENDING_SIGNALS_H_

#include <signal.h>

namespace smproc {

struct EndingSignal {
  int signal;
  const char* message;
};

inline constexpr EndingSignal kEndingSignals[] = {
    {SIGINT, "Interrupt\r\n"},
    {SIGTERM, "Killed\r\n"},
    {SIGHUP, "Hangup\r\n"},
    {SIGQUIT, "Quit\r\n"},
};

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_ENDING_SIGNALS_H_
