/*
 * Starts a child program whose three standard streams come from files in a scratch directory, are
 * closed, or are the write end of a pipe with no reader, under the given resource limits and with
 * extra environment entries, and then collects how it ended and what it wrote. The constructor
 * writes the input file, opens every stream source and builds argv and the environment before
 * forking, so between fork and execve the child only moves descriptors, changes directory, sets
 * limits and signals, and execs. wait() blocks until the child ends, then reads the output and
 * error files. The destructor kills and reaps a child that was never waited for.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "support/process.h"

extern char** environ;

namespace smproc::testing {

std::string ChildResult::how_ended() const {
  return exited ? "exit " + std::to_string(exit_status)
                : "signal " + std::to_string(signal);
}

// Owned by the Child, so the output files last until wait() has read them.
struct Child::Files {
  ScratchDir dir;  // the child's standard input, output and error files
};

namespace {

// The descriptor the child gets for one standard stream, or -1 for none.
int stream_source(Stream stream, const std::filesystem::path& file,
                  bool input) {
  // An open that fails returns -1, which the child then treats like a closed stream.
  switch (stream) {
    case Stream::kFile:
      return ::open(file.c_str(),
                    input ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
    case Stream::kClosed:
      return -1;
    // The read end is closed at once, so any write by the child gets SIGPIPE or EPIPE.
    case Stream::kBrokenPipe: {
      int p[2];
      if (::pipe(p) != 0) throw std::runtime_error("pipe failed");
      ::close(p[0]);
      return p[1];
    }
  }
  return -1;
}

void set_limit(int resource, rlim_t soft) {
  struct rlimit limit;
  ::getrlimit(resource, &limit);
  // The soft limit may not exceed the hard one, so it is clamped. For example, a request of 4 MiB
  // under a hard limit of 1 MiB sets 1 MiB, and RLIM_INFINITY sets the hard limit itself.
  if (soft == RLIM_INFINITY || soft > limit.rlim_max) soft = limit.rlim_max;
  limit.rlim_cur = soft;
  ::setrlimit(resource, &limit);
}

}  // namespace

Child::Child(const ChildSetup& setup) : files_(std::make_unique<Files>()) {
  const auto& dir = files_->dir.path();
  // Written whatever `in` is; only kFile opens it.
  write_file(dir / "stdin", setup.stdin_text);
  const int sources[3] = {
      stream_source(setup.in, dir / "stdin", true),
      stream_source(setup.out, dir / "stdout", false),
      stream_source(setup.err, dir / "stderr", false),
  };
  // The pointers refer to strings in `setup`, which outlives the execve.
  std::vector<char*> argv;
  for (const std::string& a : setup.argv)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (const std::string& e : setup.env)
    env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Move the sources out of the way, then onto 0, 1 and 2.
    int high[3];
    for (int i = 0; i < 3; ++i) {
      // Copying every source to 10 or above first keeps a dup2 onto 0, 1 or 2 from overwriting a
      // source still needed. For example, an error source that happens to be descriptor 1 would be
      // replaced by the output source.
      high[i] = sources[i] < 0 ? -1 : ::fcntl(sources[i], F_DUPFD, 10);
    }
    for (int i = 0; i < 3; ++i) {
      if (sources[i] >= 0) ::close(sources[i]);
    }
    for (int i = 0; i < 3; ++i) {
      if (high[i] >= 0) {
        ::dup2(high[i], i);
        ::close(high[i]);
      } else {
        ::close(i);
      }
    }
    // Nothing else the test process holds (other children's streams, when
    // tests start children from several threads).
    ::close_range(3, ~0u, 0);
    // 126 and 127 are the statuses a shell reports for a command it could not run.
    if (!setup.cwd.empty() && ::chdir(setup.cwd.c_str()) != 0) _exit(126);
    // An absent core limit becomes 0, so no core file is written.
    set_limit(RLIMIT_CORE, setup.core_limit.value_or(0));
    if (setup.file_size_limit) set_limit(RLIMIT_FSIZE, *setup.file_size_limit);
    if (setup.address_space_limit) {
      set_limit(RLIMIT_AS, *setup.address_space_limit);
    }
    // What a shell starts with: default dispositions, nothing blocked.
    for (int sig : {SIGPIPE, SIGXFSZ, SIGHUP, SIGQUIT, SIGINT, SIGTERM}) {
      ::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  // The parent drops its copies, so the child holds the only write end of a broken pipe.
  for (int fd : sources) {
    if (fd >= 0) ::close(fd);
  }
}

Child::~Child() {
  // pid_ is positive only until wait() has reaped the child.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

ChildResult Child::wait() {
  ChildResult result;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.core_dumped = WCOREDUMP(status);
  }
  result.out = read_file(files_->dir.path() / "stdout");
  result.err = read_file(files_->dir.path() / "stderr");
  return result;
}

}  // namespace smproc::testing
