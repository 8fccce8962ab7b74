/*
 * Installs one handler for the ending signals and keeps the lock-free table of output slots it
 * writes out. The handler writes console slots first, then the signal's message on descriptor 2,
 * then writes out, cuts and closes each file slot, and ends with _exit(1).
 */
#include "text/process/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "text/process/ending_signals.h"
#include "text/writing/write_all.h"

namespace smproc {
namespace {

// The registered slots; empty places hold nullptr.
std::atomic<OutputSlot*> g_slots[kMaxRegisteredSlots];
static_assert(std::atomic<OutputSlot*>::is_always_lock_free);

void on_signal(int sig) {
  // The loop keeps the last matching entry; a signal absent from kEndingSignals writes an empty
  // message.
  const char* text = "";
  for (const EndingSignal& e : kEndingSignals) {
    if (e.signal == sig) text = e.message;
  }
  for (auto& place : g_slots) {
    OutputSlot* slot = place.load();
    if (slot != nullptr && slot->kind == OutputSlot::Kind::kConsole) {
      write_out_from_handler(*slot);
    }
  }
  write_all(2, text, std::strlen(text));
  for (auto& place : g_slots) {
    OutputSlot* slot = place.load();
    if (slot == nullptr || slot->kind != OutputSlot::Kind::kFile) continue;
    const int fd = slot->fd.load();
    if (fd < 0) continue;
    write_out_from_handler(*slot);
    // A set wrote_last cuts the file at the position the write-out just reached, dropping older
    // bytes beyond it.
    if (slot->wrote_last.load()) cut_at_position(*slot);
    ::close(fd);
  }
  ::_exit(1);
}

}  // namespace

void install_interrupt_handling() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  // With every signal blocked while the handler runs, a second ending signal cannot restart it
  // halfway through.
  sigfillset(&sa.sa_mask);
  for (const EndingSignal& e : kEndingSignals) {
    struct sigaction old;
    // A hangup or quit found ignored keeps SIG_IGN; when the query fails, the handler is installed
    // anyway.
    if ((e.signal == SIGHUP || e.signal == SIGQUIT) &&
        sigaction(e.signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(e.signal, &sa, nullptr);
  }
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &sa, nullptr);
  sigaction(SIGPIPE, &sa, nullptr);
}

void register_slot(OutputSlot& slot) {
  for (auto& place : g_slots) {
    OutputSlot* empty = nullptr;
    // The slot lands only in a place still holding nullptr; when every place is taken, the loop
    // falls through to the throw.
    if (place.compare_exchange_strong(empty, &slot)) return;
  }
  throw std::length_error("too many output streams for the interrupt handler");
}

void unregister_slot(OutputSlot& slot) {
  for (auto& place : g_slots) {
    OutputSlot* expected = &slot;
    // Only the place holding this slot is cleared; a slot that was never registered leaves the
    // table unchanged.
    if (place.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace smproc
