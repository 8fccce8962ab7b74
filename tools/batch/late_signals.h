// The ending signals after smbatch's runs, while it measures the folders
// (--metrics, --flatfile) and writes the report: each ends the batch with a
// line saying where it stopped and the status a signal gives during the
// runs (130, 143, 129). A file being written when the signal comes is
// finished and put in place first (the writers hold the signal back), so
// every output is whole or as it was.
#ifndef SMPROC_TOOLS_BATCH_LATE_SIGNALS_H_
#define SMPROC_TOOLS_BATCH_LATE_SIGNALS_H_

#include <signal.h>

#include <string>

namespace smproc::tools {

class LateSignals {
 public:
  // Takes SIGINT, SIGTERM and SIGHUP (a signal ignored when smbatch
  // started stays ignored) and makes standard output unbuffered, so that
  // nothing printed is lost at the end.
  LateSignals();
  // Puts the signals' old handling back.
  ~LateSignals();
  LateSignals(const LateSignals&) = delete;
  LateSignals& operator=(const LateSignals&) = delete;

  // The step under way, as the line printed at a signal names it: "smbatch:
  // interrupted while STEP\n" on standard error.
  void set_step(const std::string& step);

 private:
  struct sigaction old_[3];
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_LATE_SIGNALS_H_
