// Output files written on threads of their own: a batch's workers hand over
// each folder's measures files and go on while the disk takes them
// (write_output_files flushes every file to the disk before it takes its
// name, which leaves a thread waiting for the disk most of the time).
//
// At most `most_waiting` sets wait to be written (more wait for room), so
// the memory they hold stays bounded. The threads hold every signal back:
// signals stay with the threads that take them.
#ifndef SMPROC_TOOLS_BATCH_BACKGROUND_WRITES_H_
#define SMPROC_TOOLS_BATCH_BACKGROUND_WRITES_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/output_file.h"

namespace smproc::tools {

class BackgroundWrites {
 public:
  // `threads` writers (none: each set is written in add(), on the thread
  // that adds it, as are all sets when no thread can be started).
  BackgroundWrites(int threads, std::size_t most_waiting);
  // Writes every set still waiting, then ends the threads.
  ~BackgroundWrites();
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  // Writes `files` all or none (write_output_files) as set `key`, a key not
  // used before.
  void add(std::size_t key, std::vector<OutputFile> files);

  // Waits until set `key` (added before) is written: "" when it was, else
  // write_output_files's message. Once for each key.
  std::string wait(std::size_t key);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable added_;    // a set waits, or the writes end
  std::condition_variable written_;  // a set was written
  std::deque<std::pair<std::size_t, std::vector<OutputFile>>> waiting_;
  std::size_t writing_ = 0;                  // sets taken by a thread
  std::map<std::size_t, std::string> done_;  // written sets not yet waited for
  const std::size_t most_waiting_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BACKGROUND_WRITES_H_
