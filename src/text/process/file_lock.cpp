/*
 * Takes the exclusive flock, repeating the call only while a signal interrupts the wait; any other
 * failure returns with the file unlocked.
 */
#include "text/process/file_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace smproc {

void lock_file(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace smproc
