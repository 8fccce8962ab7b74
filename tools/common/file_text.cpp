#include "common/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Reads at most `limit` bytes of the open file; *cut is set when the file
// holds more.
bool read_bounded(int fd, std::size_t limit, std::string* out, bool* cut) {
  std::string bytes;
  *cut = false;
  char buf[1 << 16];
  while (true) {
    const ssize_t k = ::read(fd, buf, sizeof buf);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (k == 0) break;
    const auto n = static_cast<std::size_t>(k);
    if (bytes.size() + n > limit) {
      bytes.append(buf, limit - bytes.size());
      *cut = true;
      break;
    }
    bytes.append(buf, n);
  }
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
  if (ok && !read_bounded(fd, limit, &bytes, &cut)) {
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
