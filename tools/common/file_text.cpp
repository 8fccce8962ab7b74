#include "common/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace smproc::tools {
namespace {

std::string with_reason(const std::filesystem::path& path,
                        std::string_view what) {
  return path.string() + ": " + std::string(what) + ": " + std::strerror(errno);
}

// What a file of this type is called in a refusal, or "" for a regular
// file.
const char* refused_kind(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is a device, not a regular file";
}

// Reads at most `limit` bytes of the open file, which is expected to hold
// `expected` bytes (its size when opened); *cut is set when it holds more.
// The bytes are read in place into room for the expected size and one more
// byte (to see the end without growing), so a file read whole is copied
// once.
bool read_bounded(int fd, std::size_t limit, std::size_t expected,
                  std::string* out, bool* cut) {
  constexpr std::size_t kLeastRoom = 1 << 16;
  const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
  std::string bytes(std::min(std::min(expected, limit) + 1, most), '\0');
  std::size_t size = 0;
  *cut = false;
  while (true) {
    if (size == bytes.size()) {
      bytes.resize(std::min(most, std::max(2 * size, kLeastRoom)));
    }
    const ssize_t k = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (k == 0) break;
    size += static_cast<std::size_t>(k);
    if (size > limit) {
      size = limit;
      *cut = true;
      break;
    }
  }
  bytes.resize(size);
  *out = std::move(bytes);
  return true;
}

bool read_checked(const std::filesystem::path& path, std::size_t limit,
                  bool refuse_longer, std::string* text, std::string* err) {
  // Opened without waiting, so that a named pipe nobody writes to is
  // refused rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = with_reason(path, "cannot read");
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    *err = with_reason(path, "cannot read");
  } else if (*refused_kind(st.st_mode) != '\0') {
    *err = path.string() + ": " + refused_kind(st.st_mode);
    ok = false;
  } else if (refuse_longer && static_cast<std::size_t>(st.st_size) > limit) {
    *err = path.string() + ": " + std::to_string(st.st_size) +
           " bytes, more than the " + std::to_string(limit) +
           " bytes an input may hold";
    ok = false;
  }
  std::string bytes;
  bool cut = false;
  if (ok && !read_bounded(fd, limit, static_cast<std::size_t>(st.st_size),
                          &bytes, &cut)) {
    *err = with_reason(path, "cannot read");
    ok = false;
  }
  if (ok && cut && refuse_longer) {
    *err = path.string() + ": more than the " + std::to_string(limit) +
           " bytes an input may hold";
    ok = false;
  }
  ::close(fd);
  if (ok) *text = std::move(bytes);
  return ok;
}

}  // namespace

bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err, std::size_t most_bytes) {
  return read_checked(path, most_bytes, true, text, err);
}

bool read_file_head(const std::filesystem::path& path, std::size_t head_bytes,
                    std::string* text, std::string* err) {
  return read_checked(path, head_bytes, false, text, err);
}

}  // namespace smproc::tools
