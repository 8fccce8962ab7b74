#include "convert/record_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <vector>

#include "convert/source_text.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// Width of one sample's field, right-aligned. The samples of a record take
// up to 19 characters; a longer one is preceded by a single blank.
constexpr std::size_t kSampleWidth = 20;

// The most characters one sample can take: a blank and the longest
// shortest-form double, "-2.2250738585072014e-308".
constexpr std::size_t kLongestSample = 25;

void append_sample(std::string* out, double v) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, v);
  const auto n = static_cast<std::size_t>(result.ptr - digits);
  out->append(n < kSampleWidth ? kSampleWidth - n : 1, ' ');
  out->append(digits, n);
}

std::string system_error(std::string_view what, const fs::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t k = ::write(fd, text.data(), text.size());
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(k));
  }
  return true;
}

mode_t file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes `text` to a new temporary file in `dir` named after `name`, and
// sets *temp to its path.
bool write_temporary(const fs::path& dir, std::string_view name,
                     std::string_view text, fs::path* temp, std::string* err) {
  std::string hidden = ".";
  hidden += name;
  hidden += ".XXXXXX";
  std::string templ = (dir / hidden).string();
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) {
    *err = system_error("cannot create a temporary file in", dir);
    return false;
  }
  *temp = templ;
  const bool ok =
      write_all(fd, text) && ::fchmod(fd, file_mode()) == 0 && ::fsync(fd) == 0;
  if (!ok) *err = system_error("cannot write", *temp);
  if (::close(fd) != 0 && ok) {
    *err = system_error("cannot write", *temp);
    return false;
  }
  return ok;
}

void remove_all(const std::vector<fs::path>& temps) {
  for (const fs::path& p : temps) {
    if (!p.empty()) ::unlink(p.c_str());
  }
}

}  // namespace

std::string format_record_text(const Channel& channel, Component c) {
  const std::string source = fs::path(channel.source).filename().string();
  std::string text = "Station " + station_label(channel) + " " +
                     std::string(component_name(c)) +
                     " component acceleration (gal) from " + source + " (" +
                     channel.format + ")\n";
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
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += (i ? ", " : "") + items[i];
  }
  text += '\n';
  const std::vector<double>& x = channel.gal;
  text.reserve(text.size() + x.size() * kLongestSample +
               x.size() / smproc::kValuesPerLine + 1);
  for (std::size_t i = 0; i < x.size(); ++i) {
    append_sample(&text, x[i]);
    if ((i + 1) % smproc::kValuesPerLine == 0 || i + 1 == x.size())
      text += '\n';
  }
  return text;
}

std::string format_record_file(const KnetFile& file, Component c,
                               std::string_view source_name,
                               std::string_view sensor) {
  return format_record_text(knet_channel(file, source_name, sensor), c);
}

bool write_record_files(const fs::path& dir,
                        const std::vector<FolderFile>& files,
                        std::string* err) {
  // Something other than a file in the way would stop the renames half-way.
  for (const FolderFile& f : files) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir / f.name, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      *err = (dir / f.name).string() + " is in the way: it is not a file";
      return false;
    }
  }
  std::vector<fs::path> temps(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!write_temporary(dir, files[k].name, files[k].bytes, &temps[k], err)) {
      remove_all(temps);
      return false;
    }
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    const fs::path target = dir / files[k].name;
    if (::rename(temps[k].c_str(), target.c_str()) != 0) {
      *err = system_error("cannot rename the finished file to", target);
      if (k > 0) *err += " (the files before it were already replaced)";
      remove_all(temps);
      return false;
    }
    temps[k].clear();
  }
  return true;
}

}  // namespace smproc::tools
