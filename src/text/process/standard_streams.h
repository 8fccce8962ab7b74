// Standard input, output and error as the program finds them at its start.
#ifndef SMPROC_TEXT_PROCESS_STANDARD_STREAMS_H_
#define SMPROC_TEXT_PROCESS_STANDARD_STREAMS_H_

namespace smproc {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the run opens later can take one of their numbers (the console
// text or a failure report would then be written into it). Call before any
// file is opened. Returns false when a closed one cannot be replaced.
bool open_closed_standard_streams();

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_STANDARD_STREAMS_H_
