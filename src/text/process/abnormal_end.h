// The abnormal end of a run after its failure report.
#ifndef SMPROC_TEXT_PROCESS_ABNORMAL_END_H_
#define SMPROC_TEXT_PROCESS_ABNORMAL_END_H_

namespace smproc {

// Ends the process by SIGABRT without leaving a core file: the failure has
// been reported, and a core file would only fill the user's data folder.
[[noreturn]] void abort_without_core();

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_ABNORMAL_END_H_
