// The ends of runs (what a batch makes of a run once it has ended: its
// measures, its page part, its judgement) made on threads of their own,
// several at once, while the batch's own thread goes on starting runs. Each
// end made wakes that thread with a signal it takes synchronously.
#ifndef SMPROC_TOOLS_BATCH_RUN_ENDS_H_
#define SMPROC_TOOLS_BATCH_RUN_ENDS_H_

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "batch/run_outcome.h"

namespace smproc::tools {

class RunEnds {
 public:
  // `threads` threads (as many as can be started), made by the batch's
  // thread, which `wake_signal` then wakes; the threads keep its signal
  // mask, so that signal must be blocked there.
  RunEnds(int threads, int wake_signal);
  // Makes the ends still waiting, then ends the threads.
  ~RunEnds();
  RunEnds(const RunEnds&) = delete;
  RunEnds& operator=(const RunEnds&) = delete;

  // Job `job`'s end, made by `end` on a thread (on this one when no thread
  // could be started).
  void add(std::size_t job, std::function<RunOutcome()> end);

  // The outcomes of the ends made since the last call, by job.
  std::vector<std::pair<std::size_t, RunOutcome>> take();

  // Ends added whose outcomes are not taken yet.
  std::size_t busy();

 private:
  void finish(std::size_t job, const std::function<RunOutcome()>& end,
              bool wake);
  void work();

  const pthread_t batch_thread_;
  const int wake_signal_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<std::pair<std::size_t, std::function<RunOutcome()>>> waiting_;
  std::vector<std::pair<std::size_t, RunOutcome>> done_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_ENDS_H_
