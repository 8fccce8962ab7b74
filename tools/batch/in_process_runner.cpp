#include "batch/in_process_runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "batch/batch_ledger.h"
#include "batch/record_run.h"
#include "batch/run_folder.h"
#include "common/heap_tuning.h"

namespace smproc::tools {
namespace {

// The state shared by the calling thread and the workers.
class Pool {
 public:
  Pool(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
       int wake_fd)
      : jobs_(jobs), settings_(settings), wake_fd_(wake_fd) {}

  // A worker's life: folders one after another until none is left or the
  // batch is stopped.
  void work();

  void stop(int signal);
  int workers_left() const { return workers_left_.load(); }
  void add_workers(int n) { workers_left_.fetch_add(n); }
  int running() const { return running_.load(); }
  // The folders whose runs have started and not yet been handed over.
  std::vector<std::size_t> under_way();

  // Hands the finished outcomes to the ledger.
  void drain(BatchLedger& ledger);

 private:
  RunOutcome run_one(std::size_t index, RecordRunner& runner);
  // Waits until job `index` may start (settings.window); false when the
  // batch was stopped meanwhile.
  bool wait_for_room(std::size_t index);
  void post(std::size_t index, RunOutcome outcome);
  void wake();

  const std::vector<BatchJob>& jobs_;
  const BatchSettings& settings_;
  const int wake_fd_;
  std::atomic<int> stop_{0};
  std::atomic<std::size_t> next_{0};
  std::atomic<int> workers_left_{0};
  std::atomic<int> running_{0};
  std::mutex mutex_;
  std::vector<std::pair<std::size_t, RunOutcome>> finished_;  // under mutex_
  std::vector<std::size_t> under_way_;                        // under mutex_
  std::vector<bool> ended_;          // under mutex_ (with a window)
  std::size_t first_not_ended_ = 0;  // under mutex_
  std::condition_variable room_;     // first_not_ended_ moved on
};

void Pool::stop(int signal) {
  stop_.store(signal);
  std::lock_guard lock(mutex_);
  room_.notify_all();
}

bool Pool::wait_for_room(std::size_t index) {
  if (settings_.window == 0) return true;
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] {
    return stop_.load() != 0 || index < first_not_ended_ + settings_.window;
  });
  return stop_.load() == 0;
}

std::vector<std::size_t> Pool::under_way() {
  std::lock_guard lock(mutex_);
  return under_way_;
}

void Pool::wake() {
  const std::uint64_t one = 1;
  while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Pool::post(std::size_t index, RunOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    std::erase(under_way_, index);
    finished_.emplace_back(index, std::move(outcome));
    if (settings_.window != 0) {
      ended_.resize(jobs_.size());
      ended_[index] = true;
      while (first_not_ended_ < ended_.size() && ended_[first_not_ended_]) {
        ++first_not_ended_;
      }
      room_.notify_all();
    }
  }
  wake();
}

void Pool::drain(BatchLedger& ledger) {
  std::vector<std::pair<std::size_t, RunOutcome>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
  }
  for (auto& [index, outcome] : taken) {
    ledger.record(index, std::move(outcome), running());
  }
}

RunOutcome Pool::run_one(std::size_t index, RecordRunner& runner) {
  const BatchJob& job = jobs_[index];
  if (job.prepared.status != RunStatus::kSucceeded) return job.prepared;
  RunOutcome error;
  if (!prepare_run_folder(job, &error)) return error;
  const FinishedRun finished =
      runner.run(job.run_folder, answers_text_of(job, settings_), &stop_);
  if (settings_.on_run) settings_.on_run(index, finished);
  return judge_run(finished);
}

void Pool::work() {
  keep_thread_heap_in_huge_pages();
  try {
    RecordRunner runner;
    while (stop_.load() == 0) {
      const std::size_t index = next_.fetch_add(1);
      if (index >= jobs_.size() || !wait_for_room(index)) break;
      {
        std::lock_guard lock(mutex_);
        under_way_.push_back(index);
      }
      running_.fetch_add(1);
      RunOutcome outcome;
      try {
        outcome = run_one(index, runner);
      } catch (const std::exception& e) {
        // Out of memory or of places for output buffers: this folder
        // fails, the batch goes on.
        outcome =
            failed_run(std::string("cannot run in this process: ") + e.what());
      }
      running_.fetch_sub(1);
      post(index, std::move(outcome));
    }
  } catch (const std::bad_alloc&) {
    // No run state for this worker: the others go on with the folders; if
    // none could start, the folders are listed as not run.
  }
  workers_left_.fetch_sub(1);
  wake();
}

// Blocks the batch's signals in the calling thread (and so in the workers
// it starts) and takes them through a descriptor; puts everything back as
// it was when it goes.
class SignalIntake {
 public:
  SignalIntake() {
    sigemptyset(&taken_);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&taken_, s);
    ::pthread_sigmask(SIG_BLOCK, &taken_, &old_mask_);
    fd_ = ::signalfd(-1, &taken_, SFD_CLOEXEC | SFD_NONBLOCK);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old_xfsz_);
  }
  ~SignalIntake() {
    if (fd_ >= 0) ::close(fd_);
    ::sigaction(SIGXFSZ, &old_xfsz_, nullptr);
    // Signals that came in after the last look stay taken: the batch
    // already ended.
    const timespec now = {0, 0};
    while (::sigtimedwait(&taken_, nullptr, &now) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SignalIntake(const SignalIntake&) = delete;
  SignalIntake& operator=(const SignalIntake&) = delete;

  int fd() const { return fd_; }
  // The next signal taken, or 0.
  int take() {
    signalfd_siginfo info;
    const ssize_t k = ::read(fd_, &info, sizeof info);
    return k == static_cast<ssize_t>(sizeof info)
               ? static_cast<int>(info.ssi_signo)
               : 0;
  }

 private:
  sigset_t taken_{};
  sigset_t old_mask_{};
  struct sigaction old_xfsz_ = {};
  int fd_ = -1;
};

}  // namespace

BatchResult run_batch_in_process(const std::vector<BatchJob>& jobs,
                                 const BatchSettings& settings,
                                 ProgressLine& progress) {
  BatchLedger ledger(jobs, progress, settings.on_outcome);
  SignalIntake signals;
  const int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Left behind, with its threads, when the batch is abandoned.
  auto owned_pool = std::make_unique<Pool>(jobs, settings, wake_fd);
  Pool& pool = *owned_pool;
  const std::size_t workers =
      std::min(jobs.size(), static_cast<std::size_t>(std::clamp(
                                settings.jobs, 1, kMostBatchThreads)));
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (std::size_t w = 0; w < workers; ++w) {
    pool.add_workers(1);
    try {
      threads.emplace_back([&pool] { pool.work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: those started do the work.
      pool.add_workers(-1);
      break;
    }
  }

  const int timeout_ms = static_cast<int>(progress.tick_ns() / 1'000'000);
  bool abandon = false;
  while (pool.workers_left() > 0 && !abandon) {
    pollfd fds[2] = {{wake_fd, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
    const bool quiet = ::poll(fds, 2, timeout_ms) == 0;
    std::uint64_t count;
    while (::read(wake_fd, &count, sizeof count) > 0) {
    }
    for (int signal; (signal = signals.take()) != 0;) {
      abandon = ledger.signal() != 0;
      ledger.interrupt(signal);
      pool.stop(ledger.signal());
    }
    pool.drain(ledger);
    if (quiet) ledger.tick(pool.running());
  }
  if (abandon) {
    // A second signal: the runs still under way are waiting on a file that
    // does not take or give data (a named pipe, say). They are left as they
    // are, with the pool, for the caller to end the process at once.
    for (std::thread& t : threads) t.detach();
    (void)owned_pool.release();
    ledger.stop_passing_on();
    pool.drain(ledger);
    for (std::size_t index : pool.under_way()) {
      RunOutcome left;
      left.status = RunStatus::kInterrupted;
      left.reason = "left under way at a second signal";
      ledger.record(index, std::move(left), 0);
    }
    BatchResult result = ledger.finish();
    result.abandoned = true;
    return result;
  }
  for (std::thread& t : threads) t.join();
  pool.drain(ledger);
  ::close(wake_fd);
  return ledger.finish();
}

}  // namespace smproc::tools
