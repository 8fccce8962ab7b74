// A file channel (the spectrum unit or the record unit): the open and close
// rules of its file, and the buffer what is written to it goes through.
//
// A file is opened for reading and writing, else for reading only, else
// created for writing only; its name's trailing blanks are removed and an
// empty name is refused. A transfer in the direction the file was not
// opened for first reopens it for reading and writing at the same position.
// Closing a file whose last transfer was a write first cuts it at the
// current position, so that nothing of an older, longer file stays behind;
// after a failed write that position is the end of the last complete record
// written. A file is locked (text/process/file_lock.h) from its open to its
// close, before anything is written to it or cut.
#ifndef SMPROC_TEXT_FILE_CHANNEL_H_
#define SMPROC_TEXT_FILE_CHANNEL_H_

#include <fcntl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/process/output_slot.h"
#include "text/reading/byte_source.h"
#include "text/reading/char_source.h"
#include "text/unit.h"

namespace smproc {

// The first line of a failure report, when a step of a channel fails.
using ChannelError = std::optional<std::string>;

class FileChannel {
 public:
  // The channel's output slot is known to the interrupt handler while the
  // channel lives. File names are taken relative to `folder` (a descriptor
  // open on a folder, or AT_FDCWD for the current one).
  explicit FileChannel(Unit unit, int folder = AT_FDCWD);
  // Closes an open file, ignoring errors.
  ~FileChannel();
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;

  Unit unit() const { return unit_; }
  bool is_open() const { return open_; }
  // The name as opened, trailing blanks removed.
  const std::string& name() const { return name_; }

  ChannelError open(std::string_view name);
  // Writes complete records.
  ChannelError put(std::string_view records);
  // Makes the file ready for a read; chars() and end_flag() then serve it.
  ChannelError prepare_read();
  CharSource& chars() { return *chars_; }
  bool& end_flag() { return end_flag_; }
  // Closes the file under the close rule, reporting a failed write, cut or
  // close.
  ChannelError close();
  // Closes the file under the close rule, ignoring errors.
  void close_quietly();

 private:
  enum class Mode { kReadWrite, kReadOnly, kWriteOnly };

  // Reopens the file for reading and writing at the same position; false
  // (errno set) when that fails.
  bool reopen_read_write();
  ChannelError close_file(bool report_errors);

  Unit unit_;
  int folder_;
  std::string name_;
  bool open_ = false;
  Mode mode_ = Mode::kReadWrite;
  int fd_ = -1;
  // The descriptor first opened, which holds the file's lock, once a reopen
  // has put another one in fd_.
  int lock_fd_ = -1;
  bool end_flag_ = false;
  std::unique_ptr<OutputSlot> slot_;
  std::unique_ptr<FdSource> source_;
  std::unique_ptr<CharSource> chars_;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_FILE_CHANNEL_H_
