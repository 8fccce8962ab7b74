// The advisory lock a run holds on each file it opens, from the open to the
// close: a second run that opens the same file waits there until the first
// has closed it, so two runs in one folder never write into one file at
// the same time.
#ifndef SMPROC_TEXT_PROCESS_FILE_LOCK_H_
#define SMPROC_TEXT_PROCESS_FILE_LOCK_H_

namespace smproc {

// Takes the exclusive lock on the open file description of fd, a regular
// file, waiting for it as long as another holder keeps it. Locks
// belong to the open file description, so two opens of one file conflict
// also within one process. Where the file system has no locks, the file is
// used unlocked. Closing the last descriptor of the description releases
// the lock.
void lock_file(int fd);

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_FILE_LOCK_H_
