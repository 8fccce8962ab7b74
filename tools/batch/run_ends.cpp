/*
 * Runs job-end callbacks on a small pool of threads. add queues a callback and counts it as busy;
 * a worker runs it, stores the outcome in done_ and wakes the batch thread with pthread_kill. take
 * hands over the stored outcomes and lowers the busy count. With no threads, add runs the callback
 * at once on the caller, without a wake-up.
 */
#include "batch/run_ends.h"

#include <signal.h>

#include <system_error>

#include "common/heap_tuning.h"

namespace smproc::tools {

RunEnds::RunEnds(int threads, int wake_signal)
    : batch_thread_(::pthread_self()), wake_signal_(wake_signal) {
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the ends are made on the threads there are, or in add()
    }
  }
}

RunEnds::~RunEnds() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  added_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void RunEnds::add(std::size_t job, std::function<RunOutcome()> end) {
  if (threads_.empty()) {
    {
      std::lock_guard lock(mutex_);
      ++busy_;
    }
    finish(job, end, false);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++busy_;
    waiting_.emplace_back(job, std::move(end));
  }
  added_.notify_one();
}

std::vector<std::pair<std::size_t, RunOutcome>> RunEnds::take() {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::size_t, RunOutcome>> done;
  done.swap(done_);
  // busy_ counts ends that were added but not yet taken, so it falls only here, by the number of
  // outcomes taken.
  busy_ -= done.size();
  return done;
}

std::size_t RunEnds::busy() {
  std::lock_guard lock(mutex_);
  return busy_;
}

void RunEnds::finish(std::size_t job, const std::function<RunOutcome()>& end,
                     bool wake) {
  RunOutcome outcome = end();
  {
    std::lock_guard lock(mutex_);
    done_.emplace_back(job, std::move(outcome));
  }
  if (wake) ::pthread_kill(batch_thread_, wake_signal_);
}

void RunEnds::work() {
  keep_thread_heap_in_huge_pages();
  while (true) {
    std::unique_lock lock(mutex_);
    added_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    // The queue is empty here only when stopping. Ends still queued are run before a worker
    // returns, so the destructor's join waits for them.
    if (waiting_.empty()) return;
    auto [job, end] = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    finish(job, end, true);
  }
}

}  // namespace smproc::tools
