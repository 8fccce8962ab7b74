/*
 * Carries a FileChannel's file from open to close: open takes the widest access the file allows,
 * put and prepare_read reopen it for both directions when the other one is needed, and close_file
 * flushes, cuts and closes with signals blocked. The descriptor in fd_ is mirrored in the output
 * slot the interrupt handler knows, so each change of descriptor or of the last direction is
 * stored there too.
 */
#include "text/file_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/process/file_lock.h"
#include "text/process/interrupt.h"
#include "text/process/signal_block.h"

namespace smproc {
namespace {

std::string system_text(int err) { return std::strerror(err); }

// A name of blanks alone becomes empty, which open then refuses.
std::string trim_trailing_blanks(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{}
                                                   : name.substr(0, end + 1));
}

}  // namespace

FileChannel::FileChannel(Unit unit, int folder)
    : unit_(unit),
      folder_(folder),
      slot_(new OutputSlot(OutputSlot::Kind::kFile)) {
  register_slot(*slot_);
}

FileChannel::~FileChannel() {
  close_quietly();
  unregister_slot(*slot_);
}

ChannelError FileChannel::open(std::string_view name) {
  name_ = trim_trailing_blanks(name);
  if (name_.empty()) return "open: null file name";
  SignalBlock block;
  const char* path = name_.c_str();
  // Tries read-write, then read-only, then creates write-only with mode 0666 (less the umask);
  // mode_ keeps which one worked so that a transfer the other way reopens.
  int fd = ::openat(folder_, path, O_RDWR | O_CLOEXEC);
  Mode mode = Mode::kReadWrite;
  if (fd < 0) {
    fd = ::openat(folder_, path, O_RDONLY | O_CLOEXEC);
    mode = Mode::kReadOnly;
  }
  if (fd < 0) {
    fd = ::openat(folder_, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    mode = Mode::kWriteOnly;
  }
  if (fd < 0) return "open: " + system_text(errno);
  // Whether the file is one to cut at close.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return "open: " + system_text(err);
  }
  block.release();
  // Another run that holds the file keeps this one waiting here, with the
  // signals free to end it. Devices and pipes are not locked.
  if (S_ISREG(st.st_mode)) lock_file(fd);
  fd_ = fd;
  lock_fd_ = -1;
  mode_ = mode;
  open_ = true;
  end_flag_ = false;
  source_.reset();
  chars_.reset();
  attach_slot(*slot_, fd, S_ISREG(st.st_mode));
  return std::nullopt;
}

bool FileChannel::reopen_read_write() {
  SignalBlock block;
  // The position comes from the old descriptor and is set on the new one so the next transfer goes
  // on where the last stopped; a fresh descriptor already starts at 0.
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  const int fd = ::openat(folder_, name_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  if (pos > 0) ::lseek(fd, pos, SEEK_SET);
  // The first descriptor keeps the lock until the close.
  if (lock_fd_ < 0) {
    lock_fd_ = fd_;
  } else {
    ::close(fd_);
  }
  fd_ = fd;
  // Writes through the slot must now go to the new descriptor.
  slot_->fd.store(fd);
  mode_ = Mode::kReadWrite;
  return true;
}

ChannelError FileChannel::put(std::string_view records) {
  if (mode_ == Mode::kReadOnly && !reopen_read_write()) {
    return "list output start: can't write file";
  }
  // Marked before the write, so that a close after a failed write still flushes and cuts.
  slot_->wrote_last.store(true);
  if (!put_slot(*slot_, records)) return "write: " + system_text(errno);
  return std::nullopt;
}

ChannelError FileChannel::prepare_read() {
  if (mode_ == Mode::kWriteOnly && !reopen_read_write()) {
    return "open: " + system_text(errno);
  }
  if (!chars_) {
    source_ = std::make_unique<FdSource>(fd_);
    chars_ = std::make_unique<CharSource>(*source_);
  }
  slot_->wrote_last.store(false);
  return std::nullopt;
}

ChannelError FileChannel::close_file(bool report_errors) {
  const bool wrote = slot_->wrote_last.load();
  const bool flushed = !wrote || flush_slot(*slot_);
  // Saved right after the flush, before the cut and close can change errno.
  const int flush_errno = errno;
  bool cut = true;
  int close_errno = 0;
  {
    SignalBlock block;
    // After a failed write too: the file keeps what was written.
    if (wrote) cut = cut_at_position(*slot_);
    slot_->fd.store(-1);
    slot_->pending.store(0);
    slot_->wrote_last.store(false);
    if (::close(fd_) != 0 && errno != EINTR) close_errno = errno;
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }
  fd_ = -1;
  lock_fd_ = -1;
  open_ = false;
  end_flag_ = false;
  chars_.reset();
  source_.reset();
  // A failed flush is reported before a failed cut, and that before a failed close; the channel is
  // closed and reset in every case.
  if (!report_errors) return std::nullopt;
  if (!flushed) return "write: " + system_text(flush_errno);
  if (!cut) return "endfile: truncation failed in endfile";
  if (close_errno != 0) return "close: " + system_text(close_errno);
  return std::nullopt;
}

ChannelError FileChannel::close() {
  if (!open_) return std::nullopt;
  return close_file(true);
}

void FileChannel::close_quietly() {
  if (open_) close_file(false);
}

}  // namespace smproc
