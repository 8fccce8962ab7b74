/*
 * Installs a handler for SIGINT, SIGTERM and SIGHUP that writes the current step's line to
 * standard error and exits with 128 plus the signal number (SIGINT, 2, gives 130). set_step builds
 * that line beforehand in one of two static buffers and only then publishes the buffer's index, so
 * the handler reads text that is already complete.
 */
#include "batch/late_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <iostream>

namespace smproc::tools {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// The line the handler writes; two buffers, so that the one in use is never
// the one being changed.
constexpr std::size_t kLineRoom = 256;
char lines[2][kLineRoom];
std::atomic<int> current_line{-1};

void on_signal(int signal) {
  const int k = current_line.load();
  // k stays -1 until the first set_step, so a signal that comes before then exits without a line.
  if (k >= 0) {
    const std::size_t n = std::strlen(lines[k]);
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, lines[k], n);
  }
  ::_exit(128 + signal);
}

}  // namespace

LateSignals::LateSignals() {
  std::cout.flush();
  std::cout << std::unitbuf;
  struct sigaction take = {};
  take.sa_handler = on_signal;
  sigemptyset(&take.sa_mask);
  for (std::size_t k = 0; k < kSignals.size(); ++k) {
    ::sigaction(kSignals[k], nullptr, &old_[k]);
    // A signal that was ignored at start keeps its old handling, but old_ is still filled so that
    // the destructor can restore every signal.
    if (old_[k].sa_handler != SIG_IGN) ::sigaction(kSignals[k], &take, nullptr);
  }
}

LateSignals::~LateSignals() {
  for (std::size_t k = 0; k < kSignals.size(); ++k) {
    ::sigaction(kSignals[k], &old_[k], nullptr);
  }
  std::cout << std::nounitbuf;
}

void LateSignals::set_step(const std::string& step) {
  // Fills the buffer that is not published: when the current index is 0 it fills 1, and when it is
  // -1 or 1 it fills 0. The store below then switches the handler to the new buffer.
  const int next = current_line.load() == 0 ? 1 : 0;
  const std::string line = "smbatch: interrupted while " + step + "\n";
  std::strncpy(lines[next], line.c_str(), kLineRoom - 1);
  lines[next][kLineRoom - 1] = '\0';
  current_line.store(next);
}

}  // namespace smproc::tools
