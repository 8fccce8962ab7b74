/*
 * MemorySource copies from its own string; FdSource repeats read() on EINTR and keeps errno for
 * error_text().
 */
#include "text/reading/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace smproc {

std::ptrdiff_t MemorySource::read(char* buf, std::size_t n) {
  // At the end pos_ equals the size, so count is 0 and the read reports the end of the input.
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  std::memcpy(buf, bytes_.data() + pos_, count);
  pos_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t FdSource::read(char* buf, std::size_t n) {
  for (;;) {
    ssize_t k = ::read(fd_, buf, n);
    if (k >= 0) return k;
    if (errno == EINTR) continue;
    // Saved because later calls may overwrite errno before error_text() is asked.
    errno_ = errno;
    return -1;
  }
}

std::string FdSource::error_text() const { return std::strerror(errno_); }

}  // namespace smproc
