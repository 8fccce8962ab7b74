/*
 * Reads a whole file as bytes into a string, checking for a folder first so that case gets its own
 * message.
 */
#include "metrics/file_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace smproc::metrics {

bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *err = "cannot read " + path.string() + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = "cannot read " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  // Binary mode keeps CR LF as it is; only bad() marks a failed read, since stopping at end of
  // file is expected.
  text->assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    *err = "cannot read " + path.string();
    return false;
  }
  return true;
}

}  // namespace smproc::metrics
