/*
 * Writes a buffer with repeated write(2) calls and retries on EINTR. write_records counts the
 * bytes written in a local counter, so after a failure it can seek back to just after the last
 * line feed written.
 */
#include "text/writing/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace smproc {

bool write_all(int fd, const char* p, std::size_t n,
               std::atomic<std::size_t>* progress) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    if (progress != nullptr) progress->fetch_add(static_cast<std::size_t>(k));
  }
  return true;
}

bool write_records(int fd, const char* p, std::size_t n,
                   std::atomic<std::size_t>* progress) {
  std::atomic<std::size_t> done{0};
  const bool ok = write_all(fd, p, n, &done);
  // errno is saved before lseek, which can change it, and restored for the caller.
  const int saved = errno;
  const std::size_t written = done.load();
  if (progress != nullptr) progress->fetch_add(written);
  if (ok) return true;
  std::size_t complete = written;
  while (complete > 0 && p[complete - 1] != '\n') --complete;
  if (complete < written) {
    ::lseek(fd, -static_cast<off_t>(written - complete), SEEK_CUR);
  }
  errno = saved;
  return false;
}

}  // namespace smproc
