// The batch's progress on the terminal:
//
//   smbatch: 2/3 done, 1 failed, 1 running, 0:07 elapsed
//
// On a terminal the one line is rewritten in place (carriage return, then
// erase to the end of the line) as runs finish and as time passes; written
// elsewhere (a file, a pipe) each finished run adds a plain line naming it:
//
//   smbatch: 2/3 done, 1 failed, 1 running, 0:07 elapsed; afad_4304 failed
#ifndef SMPROC_TOOLS_BATCH_PROGRESS_LINE_H_
#define SMPROC_TOOLS_BATCH_PROGRESS_LINE_H_

#include <ostream>
#include <string>
#include <string_view>

namespace smproc::tools {

struct Progress {
  int done = 0;     // runs finished (failed ones included)
  int total = 0;    // runs in the batch
  int failed = 0;   // runs finished without success
  int running = 0;  // runs under way
  double elapsed_seconds = 0;
};

// "0:07", "12:45", "1:02:03".
std::string format_elapsed(double seconds);

// "smbatch: 2/3 done, 1 failed, 1 running, 0:07 elapsed"
std::string progress_text(const Progress& p);

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool terminal)
      : out_(out), terminal_(terminal) {}

  bool terminal() const { return terminal_; }
  // How long the batch may wait between looks at its runs: on a terminal
  // the line is redrawn that often.
  long tick_ns() const { return terminal_ ? 250'000'000 : 1'000'000'000; }

  // A run has finished; `note` names it and says how ("afad_4304 failed").
  void finished(const Progress& p, std::string_view note);
  // Time has passed: on a terminal the line is redrawn, else nothing.
  void tick(const Progress& p);
  // Ends the line on a terminal, so that what follows starts on its own.
  void close();

 private:
  void redraw(const Progress& p);

  std::ostream& out_;
  bool terminal_;
  bool drawn_ = false;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_PROGRESS_LINE_H_
