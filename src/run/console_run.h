// One processing run on the process's console: standard input answers,
// standard output shows the dialogue, standard error takes failure reports,
// and the interrupt and termination signals end the run with its files
// written out.
#ifndef SMPROC_RUN_CONSOLE_RUN_H_
#define SMPROC_RUN_CONSOLE_RUN_H_

#include "run/processing_run.h"

namespace smproc {

// Sets up the run state and the text layer over the console, performs the
// run and tears them down. On kFailed the failure report has been written
// and every file closed; the caller ends the process abnormally.
RunEnd run_on_console();

}  // namespace smproc

#endif  // SMPROC_RUN_CONSOLE_RUN_H_
