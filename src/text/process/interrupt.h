// The console interrupt (SIGINT: "Interrupt"), the termination request
// (SIGTERM: "Killed"), the hangup of the terminal (SIGHUP: "Hangup") and the
// quit key (SIGQUIT: "Quit"): console output written out, the message on
// standard error, every open output file written out, cut and closed, exit
// status 1. A hangup or quit ignored when the program started (nohup)
// stays ignored.
//
// SIGXFSZ and SIGPIPE are ignored: a write beyond the file-size limit or to
// a pipe nobody reads fails with an error and takes the failure path
// (report, cut, close, abnormal end) instead of ending the process.
//
// The handler finds the streams it writes out through one process-wide
// table of registered output slots, a fixed array it can read without
// locks; every console sink and every file channel registers its slot there
// for as long as it lives, so several text layers can live in one process.
#ifndef SMPROC_TEXT_PROCESS_INTERRUPT_H_
#define SMPROC_TEXT_PROCESS_INTERRUPT_H_

#include <cstddef>

#include "text/process/output_slot.h"

namespace smproc {

// How many output slots can be registered at a time.
inline constexpr std::size_t kMaxRegisteredSlots = 1024;

// Installs the handlers, and ignores SIGXFSZ and SIGPIPE.
void install_interrupt_handling();

// Makes the slot known to the handler. Throws std::length_error when every
// place of the table is taken.
void register_slot(OutputSlot& slot);

// Removes the slot from the table.
void unregister_slot(OutputSlot& slot);

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_INTERRUPT_H_
