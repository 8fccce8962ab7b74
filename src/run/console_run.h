// One processing run on the process's console: standard input answers,
// standard output shows the dialogue, standard error takes failure reports,
// and the signals that end a run end it with its files written out.
#ifndef SMPROC_RUN_CONSOLE_RUN_H_
#define SMPROC_RUN_CONSOLE_RUN_H_

#include "run/processing_run.h"

namespace smproc {

// Makes sure standard input, output and error are open (on /dev/null where
// closed), sets up the signal handling, the text layer over the console and
// the run state, performs the run and tears them down. On kFailed the
// failure report has been written (a report of memory that could not be
// had among them) and every file closed; the caller ends the process
// abnormally.
RunEnd run_on_console();

}  // namespace smproc

#endif  // SMPROC_RUN_CONSOLE_RUN_H_
