/*
 * Writes an entire buffer to a descriptor, looping over partial writes.
 */
#include "text/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace smproc {

bool write_all(int fd, const char* p, std::size_t n,
               std::atomic<std::size_t>* progress) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      // A write interrupted by a signal is retried; any other error returns false.
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    // When a counter is given, it grows by each chunk as that chunk is written.
    if (progress != nullptr) progress->fetch_add(static_cast<std::size_t>(k));
  }
  return true;
}

}  // namespace smproc
