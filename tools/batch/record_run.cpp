/*
 * Runs one record folder through run_processing inside this process. The folder is opened as a
 * directory descriptor for the text layer, the answer script is fed in as console input, and
 * console output and errors are gathered in strings. The run's end is then mapped to the exit
 * status or signal that smproc would have shown. The runner's single run state is reset before
 * each run, so it can be reused for record after record.
 */
#include "batch/record_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "run/processing_run.h"
#include "text/reading/byte_source.h"
#include "text/text_layer.h"
#include "text/writing/byte_sink.h"

namespace smproc::tools {

RecordRunner::RecordRunner() : state_(allocate_run_state()) {}

FinishedRun RecordRunner::run(const std::filesystem::path& folder,
                              std::string_view answers,
                              const std::atomic<int>* stop) {
  FinishedRun finished;
  const int folder_fd =
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    finished.exited = true;
    finished.exit_status = 127;
    finished.err = "smbatch: cannot enter " + folder.string() + ": " +
                   std::strerror(errno) + "\n";
    return finished;
  }
  reset_run_state(*state_);
  MemorySource console_in(answers);
  StringSink console_out;
  StringSink console_err;
  RunSummary summary;
  {
    // io lives in its own scope, so it is destroyed before folder_fd is closed and before the
    // sinks' text is read.
    TextLayer io(console_in, console_out, console_err, {folder_fd, stop});
    summary = run_processing(io, *state_);
  }
  ::close(folder_fd);
  finished.out = console_out.text();
  finished.err = console_err.text();
  switch (summary.end) {
    case RunEnd::kFinished:
      finished.exited = true;
      break;
    case RunEnd::kTooLong:
      finished.exited = true;
      finished.exit_status = kTooLongExitStatus;
      break;
    case RunEnd::kInterrupted:
      finished.exited = true;
      finished.exit_status = 1;
      break;
    case RunEnd::kFailed:
      // A failed run is given as an abnormal end by SIGABRT, with no exit status set.
      finished.signal = SIGABRT;
      break;
  }
  // Only a run that finished normally counts as having written its spectrum.
  finished.wrote_spectrum = summary.end == RunEnd::kFinished;
  finished.summary = std::move(summary);
  return finished;
}

}  // namespace smproc::tools
