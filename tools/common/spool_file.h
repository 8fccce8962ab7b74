// A spool: bytes set aside on the disk while an output is being made, to be
// copied into the output when it is written (see write_output_parts), so
// that a long output need not be held in memory. The spool is a file
// without a name in a given folder: nothing of it stays behind when the
// spool goes, however the program ends.
#ifndef SMPROC_TOOLS_COMMON_SPOOL_FILE_H_
#define SMPROC_TOOLS_COMMON_SPOOL_FILE_H_

#include <filesystem>
#include <string_view>

namespace smproc::tools {

class SpoolFile {
 public:
  // Opens an empty spool in `dir`; error() tells when it cannot.
  explicit SpoolFile(const std::filesystem::path& dir);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Adds `bytes` at the end. After a failure the spool takes nothing more.
  bool append(std::string_view bytes);
  // The errno of the first failure (opening or adding), 0 when none.
  int error() const { return error_; }
  // Writes every byte added, in order, to the open descriptor `fd`; false
  // with errno set on failure.
  bool copy_to(int fd) const;

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_SPOOL_FILE_H_
