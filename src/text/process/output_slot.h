// The buffer of one output stream, in a form the interrupt handler can write
// out: the handler runs between any two instructions of the program, so
// everything it reads is atomic, the buffer never moves, and the bytes below
// `pending` are complete records that stay unchanged until written out.
//
// Writing out a regular file happens with the signals blocked, so the
// handler sees it either not begun or done. Pipes and terminals can block a
// write for as long as their reader likes; an interrupt must still end the
// program then, so their writes run unblocked and record their progress in
// `written`, from which the handler goes on.
#ifndef SMPROC_TEXT_PROCESS_OUTPUT_SLOT_H_
#define SMPROC_TEXT_PROCESS_OUTPUT_SLOT_H_

#include <atomic>
#include <cstddef>
#include <string_view>

namespace smproc {

struct OutputSlot {
  static constexpr std::size_t kSize = 1 << 17;

  // What the interrupt handler does with the stream: console output is
  // written out before the interrupt message, a file after it, and then
  // cut and closed.
  enum class Kind { kConsole, kFile };

  explicit OutputSlot(Kind k) : kind(k) {}
  OutputSlot(const OutputSlot&) = delete;
  OutputSlot& operator=(const OutputSlot&) = delete;

  const Kind kind;
  std::atomic<int> fd{-1};
  std::atomic<bool> regular{false};     // fd is a regular file
  std::atomic<bool> wrote_last{false};  // the last transfer was a write
  std::atomic<std::size_t> pending{0};  // bytes collected in data
  std::atomic<std::size_t> written{0};  // of those, bytes already written
  char data[kSize];  // left uninitialised: only bytes below pending count
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// True when fd is a regular file (one that is cut at close).
bool is_regular_file(int fd);

// Points the slot at fd with nothing collected; `regular` tells whether fd
// is a regular file.
void attach_slot(OutputSlot& slot, int fd, bool regular);

// Collects records in the slot, writing out when the buffer is full.
// Returns false with errno set on a write error.
bool put_slot(OutputSlot& slot, std::string_view records);

// Writes out the slot's collected records. Returns false with errno set;
// the file position is then at the end of the last complete record that
// reached the file.
bool flush_slot(OutputSlot& slot);

// From the interrupt handler: writes out what the slot still holds. A pipe
// or terminal whose reader has stopped must not hold the program, so such a
// stream is written without waiting, once. Only async-signal-safe calls.
void write_out_from_handler(OutputSlot& slot);

// Cuts the slot's file, when it is a regular file, at the current position
// when it is longer (when its length cannot be found, it is cut all the
// same); other files (devices, pipes) have nothing to cut. Only
// async-signal-safe calls. Returns false when the position cannot be found
// or the cut fails.
bool cut_at_position(const OutputSlot& slot);

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_OUTPUT_SLOT_H_
