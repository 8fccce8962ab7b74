/*
 * Fills, flushes and cuts an OutputSlot so that the handler can always write out what is left.
 * put_slot copies records into data and publishes them by raising pending. flush_slot writes them
 * out and resets the counters, and write_out_from_handler resumes from written.
 */
#include "text/process/output_slot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/process/signal_block.h"
#include "text/writing/write_all.h"

namespace smproc {

bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void attach_slot(OutputSlot& slot, int fd, bool regular) {
  slot.pending.store(0);
  slot.written.store(0);
  slot.wrote_last.store(false);
  slot.regular.store(regular);
  slot.fd.store(fd);
}

bool flush_slot(OutputSlot& slot) {
  const bool regular = slot.regular.load();
  // Only regular files block the ending signals; pipes and terminals pass written so that their
  // progress is recorded for the handler.
  SignalBlock block(regular);
  const std::size_t n = slot.pending.load();
  const std::size_t done = slot.written.load();
  bool ok =
      n <= done || write_records(slot.fd.load(), slot.data + done, n - done,
                                 regular ? nullptr : &slot.written);
  const int saved = errno;
  // `pending` first: in between, the handler finds nothing left to write.
  slot.pending.store(0);
  slot.written.store(0);
  errno = saved;
  return ok;
}

bool put_slot(OutputSlot& slot, std::string_view records) {
  std::size_t n = slot.pending.load();
  // With kSize 131072, pending 131000 and 100 new bytes, 100 > 72, so the slot is flushed first; a
  // batch over 131072 bytes is then written directly.
  if (records.size() > OutputSlot::kSize - n) {
    if (!flush_slot(slot)) return false;
    n = 0;
    if (records.size() > OutputSlot::kSize) {
      SignalBlock block(slot.regular.load());
      return write_records(slot.fd.load(), records.data(), records.size());
    }
  }
  std::memcpy(slot.data + n, records.data(), records.size());
  // pending rises only after the copy, so the handler never sees bytes that are not yet in data.
  slot.pending.store(n + records.size());
  return true;
}

bool cut_at_position(const OutputSlot& slot) {
  if (!slot.regular.load()) return true;
  const int fd = slot.fd.load();
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return false;
  struct stat st;
  // A file no longer than pos needs no cut; when fstat fails, the file is truncated all the same.
  if (::fstat(fd, &st) == 0 && st.st_size <= pos) return true;
  return ::ftruncate(fd, pos) == 0;
}

void write_out_from_handler(OutputSlot& slot) {
  const int fd = slot.fd.load();
  const std::size_t n = slot.pending.load();
  const std::size_t done = slot.written.load();
  if (fd < 0 || n <= done) return;
  if (slot.regular.load()) {
    write_records(fd, slot.data + done, n - done);
    return;
  }
  // The stream is made non-blocking for one write attempt and its flags are then restored, so a
  // stalled reader cannot hold the handler.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  (void)!::write(fd, slot.data + done, n - done);
  ::fcntl(fd, F_SETFL, flags);
}

}  // namespace smproc
