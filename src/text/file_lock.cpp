/*
 * Takes an exclusive lock on a regular file's descriptor, retrying whenever interrupted.
 */
#include "text/file_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace smproc {

void lock_file(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace smproc
