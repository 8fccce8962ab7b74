#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace smproc::testing {

std::string ProcessResult::how_ended() const {
  return exited ? "exit " + std::to_string(exit_status)
                : "signal " + std::to_string(signal);
}

std::string smproc_binary() { return SMPROC_BINARY; }

ScratchDir::ScratchDir() {
  std::string templ =
      (std::filesystem::temp_directory_path() / "smproc-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory");
  }
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Make everything removable again (tests make files read-only).
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

ProcessResult run_process(const std::string& binary,
                          const ProcessOptions& options) {
  // A program that ends without reading all of its input (--help) closes
  // the pipe before the answers are written: the write then fails with
  // EPIPE, handled below, rather than ending the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) || ::pipe(out_pipe) || ::pipe(err_pipe)) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // the program gets the usual disposition
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1],
                   err_pipe[0], err_pipe[1]}) {
      ::close(fd);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(126);
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    // An abnormal end must not leave a core file in the scratch directory.
    struct rlimit no_core = {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : options.args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // A child that ends without reading all its input (a usage text) must
  // not end the test with SIGPIPE: the write then fails with EPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  set_nonblocking(in_pipe[1]);
  set_nonblocking(out_pipe[0]);
  set_nonblocking(err_pipe[0]);

  ProcessResult result;
  std::size_t written = 0;
  bool in_open = true;
  bool out_open = true, err_open = true;
  bool waiting = !options.wait_for_output.empty();
  // Only a guard against a child that hangs: a sanitizer build of a
  // batch with its report, on a loaded machine, takes well over a minute.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(300);
  char buf[1 << 16];
  while (out_open || err_open) {
    if (in_open && written == options.stdin_text.size() && !waiting &&
        !options.close_stdin_early) {
      ::close(in_pipe[1]);
      in_open = false;
    }
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out_pipe[0], POLLIN, 0});
    if (err_open) fds.push_back({err_pipe[0], POLLIN, 0});
    if (in_open && written < options.stdin_text.size()) {
      fds.push_back({in_pipe[1], POLLOUT, 0});
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    ::poll(fds.data(), fds.size(), 100);
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in_pipe[1]) {
        ssize_t k = ::write(in_pipe[1], options.stdin_text.data() + written,
                            options.stdin_text.size() - written);
        if (k > 0) written += static_cast<std::size_t>(k);
        if (k < 0 && errno != EAGAIN) written = options.stdin_text.size();
        continue;
      }
      ssize_t k = ::read(p.fd, buf, sizeof buf);
      std::string& target = p.fd == out_pipe[0] ? result.out : result.err;
      if (k > 0) {
        target.append(buf, static_cast<std::size_t>(k));
      } else if (k == 0 || errno != EAGAIN) {
        (p.fd == out_pipe[0] ? out_open : err_open) = false;
      }
    }
    if (waiting &&
        result.out.find(options.wait_for_output) != std::string::npos) {
      waiting = false;
      if (options.on_output) options.on_output(pid);
    }
  }
  if (in_open) ::close(in_pipe[1]);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace smproc::testing
