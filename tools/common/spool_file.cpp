#include "common/spool_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "common/output_file.h"

namespace smproc::tools {
namespace {

// The most bytes one copy within the system takes.
constexpr std::size_t kCopyStep = std::size_t{1} << 24;

// An unnamed file in `dir`, or -1 with errno set. Where the file system
// has no unnamed files, a named one is removed at once.
int open_unnamed(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string name = (dir / ".spool.XXXXXX").string();
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

SpoolFile::SpoolFile(const std::filesystem::path& dir)
    : fd_(open_unnamed(dir.empty() ? std::filesystem::path(".") : dir)) {
  if (fd_ < 0) error_ = errno;
}

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpoolFile::append(std::string_view bytes) {
  if (error_ != 0) return false;
  if (write_all_bytes(fd_, bytes)) return true;
  error_ = errno;
  return false;
}

bool SpoolFile::copy_to(int fd) const {
  if (error_ != 0) {
    errno = error_;
    return false;
  }
  // Within the system where it can (the spool beside the output, on one
  // file system), without passing the bytes through this process.
  off_t at = 0;
  while (true) {
    const ssize_t k = ::copy_file_range(fd_, &at, fd, nullptr, kCopyStep, 0);
    if (k == 0) return true;
    if (k > 0) continue;
    if (errno == EINTR) continue;
    if (at != 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS &&
                    errno != EOPNOTSUPP)) {
      return false;
    }
    break;  // not between these files: the bytes are copied here
  }
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t k = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return false;
    if (k == 0) return true;
    if (!write_all_bytes(fd, {buffer.data(), static_cast<std::size_t>(k)})) {
      return false;
    }
    at += k;
  }
}

}  // namespace smproc::tools
