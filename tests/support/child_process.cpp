// Starting a child program with its standard streams, limits and
// environment set up, and collecting how it ended.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace smproc::testing {

std::string ChildResult::how_ended() const {
  return exited ? "exit " + std::to_string(exit_status)
                : "signal " + std::to_string(signal);
}

std::string smproc_binary() { return SMPROC_BINARY; }

namespace {

// Only a guard against a child that hangs: a sanitizer build of a batch
// with its report, on a loaded machine, takes well over a minute.
constexpr auto kDeadline = std::chrono::seconds(300);

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void set_limit(int resource, rlim_t soft) {
  struct rlimit limit;
  ::getrlimit(resource, &limit);
  if (soft == RLIM_INFINITY || soft > limit.rlim_max) soft = limit.rlim_max;
  limit.rlim_cur = soft;
  ::setrlimit(resource, &limit);
}

}  // namespace

// The child's ends of its standard streams and the test's: files in a
// scratch directory, or pipes the test feeds and reads while it waits.
struct Child::Streams {
  ScratchDir dir;
  ChildSetup setup;
  bool piped = false;  // standard input and output are pipes
  int in_pipe = -1;    // the test's ends, when piped
  int out_pipe = -1;
  std::string piped_out;

  // The descriptor the child gets for standard stream `fd` (-1: none).
  int child_end(int fd) {
    const Stream stream = fd == 0 ? setup.in : fd == 1 ? setup.out : setup.err;
    if (piped && fd < 2) {
      int p[2];
      if (::pipe(p) != 0) throw std::runtime_error("pipe failed");
      (fd == 0 ? in_pipe : out_pipe) = fd == 0 ? p[1] : p[0];
      return fd == 0 ? p[0] : p[1];
    }
    const std::filesystem::path file = dir.path() / (fd == 0   ? "stdin"
                                                     : fd == 1 ? "stdout"
                                                               : "stderr");
    switch (stream) {
      case Stream::kFile:
        return ::open(file.c_str(),
                      fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
      case Stream::kClosed:
        return -1;
      case Stream::kBrokenPipe: {
        int p[2];
        if (::pipe(p) != 0) throw std::runtime_error("pipe failed");
        ::close(p[0]);
        return p[1];
      }
    }
    return -1;
  }

  // Feeds standard input and reads standard output until both are done;
  // false when the deadline passed first.
  bool pump(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    set_nonblocking(in_pipe);
    set_nonblocking(out_pipe);
    const std::string& text = setup.stdin_text;
    std::size_t written = 0;
    bool waiting = !setup.wait_for_output.empty();
    char buf[1 << 16];
    while (out_pipe >= 0) {
      if (in_pipe >= 0 && written == text.size() && !waiting &&
          !setup.close_stdin_early) {
        ::close(in_pipe);
        in_pipe = -1;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fds[2] = {{out_pipe, POLLIN, 0}, {in_pipe, POLLOUT, 0}};
      const bool feeding = in_pipe >= 0 && written < text.size();
      ::poll(fds, feeding ? 2 : 1, 100);
      if (feeding && fds[1].revents != 0) {
        const ssize_t k =
            ::write(in_pipe, text.data() + written, text.size() - written);
        if (k > 0) written += static_cast<std::size_t>(k);
        if (k < 0 && errno != EAGAIN) written = text.size();
      }
      if (fds[0].revents != 0) {
        const ssize_t k = ::read(out_pipe, buf, sizeof buf);
        if (k > 0) {
          piped_out.append(buf, static_cast<std::size_t>(k));
        } else if (k == 0 || errno != EAGAIN) {
          ::close(out_pipe);
          out_pipe = -1;
        }
      }
      if (waiting &&
          piped_out.find(setup.wait_for_output) != std::string::npos) {
        waiting = false;
        if (setup.on_output) setup.on_output(pid);
      }
    }
    return true;
  }

  void close_pipes() {
    for (int* fd : {&in_pipe, &out_pipe}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
};

Child::Child(const ChildSetup& setup) : streams_(std::make_unique<Streams>()) {
  Streams& s = *streams_;
  s.setup = setup;
  s.piped = !setup.wait_for_output.empty() || setup.close_stdin_early;
  // A child that ends without reading all its input (a usage text) must not
  // end the test with SIGPIPE: the write then fails with EPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  write_file(s.dir.path() / "stdin", setup.stdin_text);
  const int sources[3] = {s.child_end(0), s.child_end(1), s.child_end(2)};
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
    if (!setup.cwd.empty() && ::chdir(setup.cwd.c_str()) != 0) _exit(126);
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
  for (int fd : sources) {
    if (fd >= 0) ::close(fd);
  }
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

ChildResult Child::wait() {
  Streams& s = *streams_;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  if (s.piped && !s.pump(pid_, deadline)) ::kill(pid_, SIGKILL);
  s.close_pipes();
  int status = 0;
  auto pause = std::chrono::microseconds(200);
  while (true) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid_, SIGKILL);
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  pid_ = -1;
  ChildResult result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.core_dumped = WCOREDUMP(status);
  }
  result.out = s.piped ? s.piped_out : read_file(s.dir.path() / "stdout");
  result.err = read_file(s.dir.path() / "stderr");
  return result;
}

ChildResult run_child(const std::string& program, ChildSetup setup) {
  setup.argv.insert(setup.argv.begin(), program);
  return run_child(setup);
}

}  // namespace smproc::testing
