#include "convert/record_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <vector>

#include "common/clean_text.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "common/signal_hold.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// Width of one sample's field, right-aligned. The samples of a record take
// up to 19 characters; a longer one is preceded by a single blank.
constexpr std::size_t kSampleWidth = 20;

// The most characters one sample can take: a blank and the longest
// shortest-form double.
constexpr std::size_t kLongestSample = kLongestShortestNumber + 1;

// Writes v at `first`, right-aligned in its field, and returns the end.
// Whole fixed-size blocks are copied (no call for each size): `first` has
// room for kSampleWidth + kLongestShortestNumber characters, and what lies
// past the returned end is scratch.
char* write_sample(char* first, double v) {
  char number[kLongestShortestNumber];
  const auto n =
      static_cast<std::size_t>(write_shortest_number(number, v) - number);
  const std::size_t blanks = n < kSampleWidth ? kSampleWidth - n : 1;
  std::memset(first, ' ', kSampleWidth);
  std::memcpy(first + blanks, number, kLongestShortestNumber);
  return first + blanks + n;
}

// Appends the samples, kValuesPerLine to a line: each line is built in
// place and appended whole.
void append_samples(std::string* out, const std::vector<double>& x) {
  constexpr auto kPerLine = static_cast<std::size_t>(smproc::kValuesPerLine);
  out->reserve(out->size() + x.size() * kLongestSample + x.size() / kPerLine +
               1);
  char line[kPerLine * kLongestSample + kSampleWidth + kLongestShortestNumber];
  for (std::size_t i = 0; i < x.size(); i += kPerLine) {
    char* end = line;
    for (std::size_t k = i; k < std::min(i + kPerLine, x.size()); ++k) {
      end = write_sample(end, x[k]);
    }
    *end++ = '\n';
    out->append(line, end);
  }
}

// The prefix of the temporary folder a record is built in.
constexpr std::string_view kTemporaryPrefix = ".record-being-written.";

// An open folder, locked for writing a record while the object lives.
class LockedFolder {
 public:
  explicit LockedFolder(const fs::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    int r;
    do {
      r = ::flock(fd_, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    // A file system without locks is written unlocked.
    if (r != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LockedFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Removes the temporary folders an earlier run that was killed left in
// `dir`; called under the folder's lock, when no other run is writing.
void remove_stale_temporaries(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kTemporaryPrefix) && entry.is_directory(ec)) {
      fs::remove_all(entry.path(), ec);
    }
  }
}

// Something other than a file in the way would stop the moves half-way.
bool check_nothing_in_the_way(const fs::path& dir,
                              const std::vector<RecordFolderFile>& files,
                              std::string* err) {
  for (const RecordFolderFile& f : files) {
    struct stat st {};
    if (::lstat((dir / f.name).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *err = "cannot write " + (dir / f.name).string() +
             (S_ISDIR(st.st_mode) ? ": a folder of that name is in the way"
                                  : ": something other than a file of that "
                                    "name is in the way");
      return false;
    }
  }
  return true;
}

bool write_into(const fs::path& temp, const RecordFolderFile& f,
                std::string* err) {
  const fs::path path = temp / f.name;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    *err = system_message("write", path);
    return false;
  }
  bool ok = write_all_bytes(fd, f.bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    errno = error;
    *err = system_message("write", path);
  }
  return ok;
}

bool move_into_place(const fs::path& temp, const fs::path& dir,
                     const std::vector<RecordFolderFile>& files,
                     std::string* err) {
  for (std::size_t k = 0; k < files.size(); ++k) {
    const fs::path target = dir / files[k].name;
    if (::rename((temp / files[k].name).c_str(), target.c_str()) != 0) {
      *err = system_message("write", target);
      if (k > 0) *err += " (the files before it were already replaced)";
      return false;
    }
  }
  return true;
}

bool write_unit(const fs::path& dir, int dir_fd,
                const std::vector<RecordFolderFile>& files, std::string* err) {
  remove_stale_temporaries(dir);
  std::string templ =
      (dir / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) {
    *err = system_message("create a temporary folder in", dir);
    return false;
  }
  const fs::path temp = templ;
  bool ok = true;
  for (const RecordFolderFile& f : files) {
    ok = ok && write_into(temp, f, err);
  }
  ok = ok && move_into_place(temp, dir, files, err);
  if (ok) ::fsync(dir_fd);
  std::error_code ec;
  fs::remove_all(temp, ec);
  return ok;
}

}  // namespace

std::string format_record_text(const Channel& channel, Component c) {
  const std::string source = fs::path(channel.source).filename().string();
  // The header lines are clean text: a line end or control byte from a
  // source's header never reaches the record file.
  std::string text = clean_text("Station " + station_label(channel) + " " +
                                std::string(component_name(c)) +
                                " component acceleration (gal) from " + source +
                                " (" + channel.format + ")");
  text += '\n';
  std::vector<std::string> items;
  items.push_back(channel.origin.empty() ? "origin not stated"
                                         : "Origin " + channel.origin);
  items.push_back(channel.start.empty() ? "record start not stated"
                                        : "record start " + channel.start);
  items.push_back(number_text(1.0 / channel.interval) + "Hz");
  items.push_back(std::to_string(channel.gal.size()) + " samples");
  if (!channel.unit_note.empty()) {
    items.push_back(channel.unit_note);
  } else if (channel.to_gal == 1) {
    items.push_back("unit " + channel.unit);
  } else {
    items.push_back("unit " + channel.unit + " x " +
                    number_text(channel.to_gal) + " = gal");
  }
  items.insert(items.end(), channel.notes.begin(), channel.notes.end());
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    line += (i ? ", " : "") + items[i];
  }
  text += clean_text(line);
  text += '\n';
  append_samples(&text, channel.gal);
  return text;
}

std::string format_record_file(const KnetFile& file, Component c,
                               std::string_view source_name,
                               std::string_view sensor) {
  return format_record_text(knet_channel(file, source_name, sensor), c);
}

bool write_record_folder(const fs::path& dir,
                         const std::vector<RecordFolderFile>& files,
                         std::string* err) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *err = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  const LockedFolder lock(dir);
  if (lock.fd() < 0) {
    *err = system_message("lock", dir);
    return false;
  }
  if (!check_nothing_in_the_way(dir, files, err)) return false;
  const SignalHold hold;
  return write_unit(dir, lock.fd(), files, err);
}

bool write_record_files(const fs::path& dir,
                        const std::array<std::string, 3>& texts,
                        std::string* err) {
  std::vector<RecordFolderFile> files;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    files.push_back({std::string(kRecordFileNames[k]), texts[k]});
  }
  return write_record_folder(dir, files, err);
}

}  // namespace smproc::tools
