#include "batch/record_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "run/processing_run.h"
#include "text/writing/byte_sink.h"
#include "text/reading/byte_source.h"
#include "text/text_layer.h"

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
  RunEnd end;
  {
    TextLayer io(console_in, console_out, console_err, {folder_fd, stop});
    end = run_processing(io, *state_);
  }
  ::close(folder_fd);
  finished.out = console_out.text();
  finished.err = console_err.text();
  switch (end) {
    case RunEnd::kStopped:
      finished.exited = true;
      // An orderly stop either wrote the spectrum file or stopped early at
      // the sample limit, which the console output shows.
      finished.wrote_spectrum = true;
      break;
    case RunEnd::kInterrupted:
      finished.exited = true;
      finished.exit_status = 1;
      break;
    case RunEnd::kFailed:
      finished.signal = SIGABRT;
      break;
  }
  return finished;
}

}  // namespace smproc::tools
