#include "batch/batch_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch/batch_ledger.h"
#include "batch/run_ends.h"
#include "batch/run_folder.h"
#include "layout/record_files.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

struct Running {
  std::size_t job;
  pid_t pid;
  int out_fd;  // anonymous files receiving the run's standard output
  int err_fd;  // and standard error
  std::optional<fs::file_time_type> spectrum_before;  // amp3.csv's time
};

// A temporary file without a name, closed on exec.
int anonymous_file() {
  std::string templ = (fs::temp_directory_path() / "smbatch-XXXXXX").string();
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(templ.c_str());
  return fd;
}

std::string read_back(int fd) {
  std::string text;
  char buf[1 << 14];
  ::lseek(fd, 0, SEEK_SET);
  ssize_t k;
  while ((k = ::read(fd, buf, sizeof buf)) > 0 || (k < 0 && errno == EINTR)) {
    if (k > 0) text.append(buf, static_cast<std::size_t>(k));
  }
  ::close(fd);
  return text;
}

std::optional<fs::file_time_type> spectrum_time(const fs::path& folder) {
  std::error_code ec;
  const fs::file_time_type t =
      fs::last_write_time(folder / kSpectrumFileName, ec);
  if (ec) return std::nullopt;
  return t;
}

// In the child, which until it execs shares the batch's memory (vfork):
// says "smbatch: cannot WHAT PATH: REASON" on its standard error with calls
// that touch nothing of that memory, and ends.
[[noreturn]] void child_fails(const char* what, const char* path) {
  const char* reason = ::strerrordesc_np(errno);
  for (const char* part : {"smbatch: cannot ", what, " ", path, ": ",
                           reason ? reason : "", "\n"}) {
    if (::write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
  }
  _exit(127);
}

// In the child: becomes smproc, in the run folder, reading the answers.
// Started with vfork, so that the batch's memory is neither copied nor
// marked copy-on-write (which would make every page its threads write next
// fault): only system calls here, and nothing the batch holds is changed.
[[noreturn]] void exec_smproc(const BatchJob& job,
                              const std::filesystem::path& answers,
                              const BatchSettings& settings,
                              const sigset_t& mask, int out_fd, int err_fd) {
  ::setpgid(0, 0);
  const struct rlimit no_core = {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  // The interrupt is passed on to the run, so it must not be ignored there
  // (as it is when the batch itself was started in the background).
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::dup2(out_fd, STDOUT_FILENO);
  ::dup2(err_fd, STDERR_FILENO);
  const int in = ::open(answers.c_str(), O_RDONLY);
  if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) {
    child_fails("read", answers.c_str());
  }
  if (::chdir(job.run_folder.c_str()) != 0) {
    child_fails("enter", job.run_folder.c_str());
  }
  ::execl(settings.smproc.c_str(), settings.smproc.c_str(),
          static_cast<char*>(nullptr));
  child_fails("run", settings.smproc.c_str());
}

bool start_run(std::size_t index, const BatchJob& job,
               const BatchSettings& settings, const sigset_t& child_mask,
               Running* run, RunOutcome* error) {
  if (!prepare_run_folder(job, error)) return false;
  run->job = index;
  run->spectrum_before = spectrum_time(job.run_folder);
  run->out_fd = anonymous_file();
  run->err_fd = anonymous_file();
  if (run->out_fd < 0 || run->err_fd < 0) {
    *error = failed_run(std::string("cannot make a temporary file: ") +
                        std::strerror(errno));
    if (run->out_fd >= 0) ::close(run->out_fd);
    if (run->err_fd >= 0) ::close(run->err_fd);
    return false;
  }
  const std::filesystem::path answers = answers_file_of(job, settings);
  run->pid = ::vfork();
  if (run->pid == 0)
    exec_smproc(job, answers, settings, child_mask, run->out_fd, run->err_fd);
  if (run->pid < 0) {
    *error =
        failed_run(std::string("cannot start smproc: ") + std::strerror(errno));
    ::close(run->out_fd);
    ::close(run->err_fd);
    return false;
  }
  // Also here, so that a signal passed on at once finds the group.
  ::setpgid(run->pid, run->pid);
  return true;
}

RunOutcome collect(const Running& run, const BatchJob& job,
                   const BatchSettings& settings, int wait_status) {
  FinishedRun finished;
  finished.exited = WIFEXITED(wait_status);
  finished.exit_status = finished.exited ? WEXITSTATUS(wait_status) : 0;
  finished.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  finished.out = read_back(run.out_fd);
  finished.err = read_back(run.err_fd);
  const auto after = spectrum_time(job.run_folder);
  finished.wrote_spectrum = after && after != run.spectrum_before;
  if (settings.on_run) settings.on_run(run.job, finished);
  return judge_run(finished);
}

void pass_on(const std::vector<Running>& running, int signal) {
  for (const Running& run : running) {
    if (::kill(-run.pid, signal) != 0) ::kill(run.pid, signal);
  }
}

// The state of one batch while it runs.
class Batch {
 public:
  Batch(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
        ProgressLine& progress)
      : jobs_(jobs),
        settings_(settings),
        progress_(progress),
        ledger_(jobs, progress, settings.on_outcome) {}

  BatchResult run();

 private:
  void start_more();
  void wait_for_news();
  void reap();
  void record(std::size_t index, RunOutcome outcome);
  void take_finished();
  void drain_pending_signals();
  void take_signal(int signal);
  // Runs under way, and ended runs whose outcomes are not recorded yet.
  std::size_t in_hand() {
    return running_.size() + (ends_ ? ends_->busy() : 0);
  }

  const std::vector<BatchJob>& jobs_;
  const BatchSettings& settings_;
  ProgressLine& progress_;
  BatchLedger ledger_;
  std::vector<Running> running_;
  // The ends of runs (reading back what each printed, settings.on_run and
  // the judgement), made on threads when there is on_run's work to do.
  std::optional<RunEnds> ends_;
  std::size_t next_ = 0;
  sigset_t taken_{};       // the signals the batch takes synchronously
  sigset_t child_mask_{};  // the mask the batch was started with
};

void Batch::record(std::size_t index, RunOutcome outcome) {
  ledger_.record(index, std::move(outcome), static_cast<int>(in_hand()));
}

void Batch::start_more() {
  while (ledger_.signal() == 0 && next_ < jobs_.size() &&
         in_hand() < static_cast<std::size_t>(settings_.jobs) &&
         (settings_.window == 0 ||
          next_ < ledger_.first_not_done() + settings_.window)) {
    const std::size_t index = next_++;
    const BatchJob& job = jobs_[index];
    if (job.prepared.status != RunStatus::kSucceeded) {
      record(index, job.prepared);
      continue;
    }
    Running run{};
    RunOutcome error;
    if (start_run(index, job, settings_, child_mask_, &run, &error)) {
      running_.push_back(run);
    } else {
      record(index, std::move(error));
    }
  }
}

void Batch::take_signal(int signal) {
  if (ledger_.signal() == 0) {
    ledger_.interrupt(signal);
    pass_on(running_, signal);
  } else {
    pass_on(running_, SIGKILL);
  }
}

void Batch::wait_for_news() {
  const long tick = progress_.tick_ns();
  const timespec timeout = {tick / 1'000'000'000, tick % 1'000'000'000};
  const int signal = ::sigtimedwait(&taken_, nullptr, &timeout);
  if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
    take_signal(signal);
  }
}

void Batch::reap() {
  int wait_status = 0;
  pid_t pid;
  while ((pid = ::waitpid(-1, &wait_status, WNOHANG)) > 0) {
    const auto it =
        std::find_if(running_.begin(), running_.end(),
                     [pid](const Running& r) { return r.pid == pid; });
    if (it == running_.end()) continue;
    const Running run = *it;
    running_.erase(it);
    if (ends_) {
      ends_->add(run.job, [this, run, wait_status] {
        return collect(run, jobs_[run.job], settings_, wait_status);
      });
    } else {
      record(run.job, collect(run, jobs_[run.job], settings_, wait_status));
    }
  }
}

void Batch::take_finished() {
  if (!ends_) return;
  for (auto& [job, outcome] : ends_->take()) {
    record(job, std::move(outcome));
  }
}

void Batch::drain_pending_signals() {
  const timespec now = {0, 0};
  int signal;
  while ((signal = ::sigtimedwait(&taken_, nullptr, &now)) > 0) {
    if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
      ledger_.interrupt(signal);
    }
  }
}

BatchResult Batch::run() {
  sigemptyset(&taken_);
  sigaddset(&taken_, SIGINT);
  sigaddset(&taken_, SIGTERM);
  sigaddset(&taken_, SIGHUP);
  sigaddset(&taken_, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &taken_, &child_mask_);
  // SIGCHLD is ignored by default and might be dropped; a handler keeps it
  // pending for sigtimedwait.
  struct sigaction on_child = {}, old_on_child = {};
  on_child.sa_handler = [](int) {};
  ::sigaction(SIGCHLD, &on_child, &old_on_child);
  // Started with the signals above blocked, which the threads keep.
  if (settings_.on_run) {
    ends_.emplace(std::clamp(settings_.jobs, 1, kMostBatchThreads), SIGCHLD);
  }

  while (true) {
    start_more();
    if (in_hand() == 0) break;
    wait_for_news();
    reap();
    take_finished();
    ledger_.tick(static_cast<int>(in_hand()));
  }

  ends_.reset();
  drain_pending_signals();
  ::sigaction(SIGCHLD, &old_on_child, nullptr);
  ::sigprocmask(SIG_SETMASK, &child_mask_, nullptr);
  return ledger_.finish();
}

}  // namespace

BatchResult run_batch(const std::vector<BatchJob>& jobs,
                      const BatchSettings& settings, ProgressLine& progress) {
  return Batch(jobs, settings, progress).run();
}

}  // namespace smproc::tools
