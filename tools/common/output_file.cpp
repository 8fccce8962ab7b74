/*
 * Writes output files through a hidden temporary file in the destination's own folder.
 * write_temporary creates that file with mkostemp, fills it through a callback, gives it the
 * umask's permissions and fsyncs it; rename then puts it in place, so a reader sees either the old
 * file or the new one. The public writers differ only in what the callback writes and how many
 * files they handle. Each first refuses destinations that are folders or other non-files, and
 * keeps a SignalHold across writing and renaming.
 */
#include "common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <variant>

#include "common/signal_hold.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

mode_t new_file_mode() {
  // The umask can only be read by setting it, so it is set to 0 and put straight back. With a
  // umask of 022 the mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string system_message(std::string_view what, const fs::path& path) {
  return "cannot " + std::string(what) + " " + path.string() + ": " +
         std::strerror(errno);
}

bool output_is_an_input(const fs::path& output,
                        const std::vector<fs::path>& inputs, std::string* err) {
  for (const fs::path& input : inputs) {
    std::error_code ec;
    // A comparison that reports an error, such as when the output does not exist yet, counts as a
    // different file.
    if (fs::equivalent(output, input, ec) && !ec) {
      *err = output.string() + " is also an input (" + input.string() +
             "): the output would replace it; name another output";
      return true;
    }
  }
  return false;
}

bool write_all_bytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t k = ::write(fd, bytes.data(), bytes.size());
    if (k < 0) {
      // An interrupted write is tried again. A partial write drops the k bytes written and loops
      // for the rest.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(k));
  }
  return true;
}

namespace {

// Writes the temporary file, its bytes by `write` (false with errno set on
// failure); returns 0 or the errno of the failure (*temp stays empty when
// the file could not be created).
int write_temporary(const fs::path& dir, std::string_view name,
                    const std::function<bool(int fd)>& write, fs::path* temp) {
  std::string hidden = ".";
  hidden.append(name);
  hidden.append(".XXXXXX");
  std::string templ = (dir / hidden).string();
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  *temp = templ;
  int error = 0;
  // mkostemp creates the file as 0600, so fchmod gives it the mode a plain new file would get.
  // fsync puts the bytes on the disk before any rename can show them.
  if (!write(fd) || ::fchmod(fd, new_file_mode()) != 0 || ::fsync(fd) != 0) {
    error = errno;
  }
  // A close failure is kept only when nothing failed before, so the first failure's errno is
  // returned.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int write_temporary(const fs::path& dir, std::string_view name,
                    std::string_view bytes, fs::path* temp) {
  return write_temporary(
      dir, name, [bytes](int fd) { return write_all_bytes(fd, bytes); }, temp);
}

// Says on *err why `path` cannot be replaced by an output file, when it is
// something other than a file.
bool not_a_file(const fs::path& path, std::string* err) {
  struct stat st {};
  // A path that cannot be stat'ed (usually one not yet there) or a regular file may be replaced.
  // stat follows links, so a link to a file counts as a file.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  *err = "cannot write " + path.string() +
         (S_ISDIR(st.st_mode) ? ": it is a folder" : ": it is not a file");
  return true;
}

fs::path folder_of(const fs::path& path) {
  // "out.txt" gives ".". Keeping the temporary in the destination's folder keeps the rename on one
  // file system.
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

}  // namespace

bool write_temporary_file(const fs::path& dir, std::string_view name,
                          std::string_view bytes, fs::path* temp,
                          std::string* err) {
  const int error = write_temporary(dir, name, bytes, temp);
  if (error == 0) return true;
  errno = error;
  *err = temp->empty() ? system_message("create a temporary file in", dir)
                       : system_message("write", *temp);
  return false;
}

bool write_output_file(const fs::path& path, std::string_view bytes,
                       std::string* err) {
  return write_output_files({{path, std::string(bytes)}}, err);
}

bool write_output_files(const std::vector<OutputFile>& files,
                        std::string* err) {
  for (const OutputFile& f : files) {
    if (not_a_file(f.path, err)) return false;
  }
  const SignalHold hold;
  std::vector<fs::path> temps(files.size());
  int error = 0;
  std::size_t failed = 0;
  // failed ends one past the file being written, so files[failed - 1] names the failure. Failing
  // on the second of three files leaves failed = 2.
  for (; failed < files.size() && error == 0; ++failed) {
    const fs::path& path = files[failed].path;
    error = write_temporary(folder_of(path), path.filename().string(),
                            files[failed].bytes, &temps[failed]);
  }
  for (std::size_t k = 0; k < files.size() && error == 0; ++k) {
    // Renames start only once every temporary is complete. A failed rename at k sets failed = k +
    // 1, keeping the same meaning.
    if (::rename(temps[k].c_str(), files[k].path.c_str()) != 0) {
      error = errno;
      failed = k + 1;
    } else {
      // A renamed temporary is now the output, so its path is cleared to keep the loop below from
      // unlinking it.
      temps[k].clear();
    }
  }
  for (const fs::path& t : temps) {
    if (!t.empty()) ::unlink(t.c_str());
  }
  if (error != 0) {
    errno = error;
    *err = system_message("write", files[failed - 1].path);
    return false;
  }
  return true;
}

bool write_output_parts(const fs::path& path,
                        const std::vector<OutputPart>& parts,
                        std::string* err) {
  if (not_a_file(path, err)) return false;
  const auto write = [&parts](int fd) {
    for (const OutputPart& part : parts) {
      const bool written =
          std::holds_alternative<std::string_view>(part)
              ? write_all_bytes(fd, std::get<std::string_view>(part))
              : std::get<const SpoolFile*>(part)->copy_to(fd);
      if (!written) return false;
    }
    return true;
  };
  const SignalHold hold;
  fs::path temp;
  int error =
      write_temporary(folder_of(path), path.filename().string(), write, &temp);
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return true;
  if (!temp.empty()) ::unlink(temp.c_str());
  errno = error;
  *err = system_message("write", path);
  return false;
}

}  // namespace smproc::tools
