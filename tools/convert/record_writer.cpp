#include "convert/record_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// Width of one sample's field, right-aligned. The samples of a record take
// up to 19 characters; a longer one is preceded by a single blank.
constexpr std::size_t kSampleWidth = 20;

void append_sample(std::string* out, double v) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, v);
  const auto n = static_cast<std::size_t>(result.ptr - digits);
  out->append(n < kSampleWidth ? kSampleWidth - n : 1, ' ');
  out->append(digits, n);
}

std::string network_text(std::string_view sensor) {
  if (sensor == "1") return "KiK-net borehole sensor";
  if (sensor == "2") return "KiK-net surface sensor";
  return "K-NET";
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

void remove_all(const std::array<fs::path, 3>& temps) {
  for (const fs::path& p : temps) {
    if (!p.empty()) ::unlink(p.c_str());
  }
}

}  // namespace

std::string format_record_file(const KnetFile& file, Component c,
                               std::string_view source_name,
                               std::string_view sensor) {
  const KnetHeader& h = file.header;
  std::string text =
      "Station " + h.station_code + " " + std::string(component_name(c)) +
      " component acceleration (gal) from " + std::string(source_name) + " (" +
      network_text(sensor) + ")\n";
  text += "Origin " + h.origin_time + " JST M" + h.magnitude +
          ", record start " + h.record_time + " JST, " +
          std::to_string(h.sampling_hz) + "Hz, " +
          std::to_string(file.counts.size()) + " samples, scale " +
          h.scale_text + "\n";
  text.reserve(text.size() + file.counts.size() * kSampleWidth +
               file.counts.size() / kValuesPerLine + 1);
  for (std::size_t i = 0; i < file.counts.size(); ++i) {
    append_sample(&text, count_to_gal(file.counts[i], h));
    if ((i + 1) % kValuesPerLine == 0 || i + 1 == file.counts.size()) {
      text += '\n';
    }
  }
  return text;
}

bool write_record_files(const fs::path& dir,
                        const std::array<std::string, 3>& texts,
                        std::string* err) {
  // Something other than a file in the way would stop the renames half-way.
  for (std::string_view name : kRecordFileNames) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir / name, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      *err = (dir / name).string() + " is in the way: it is not a file";
      return false;
    }
  }
  std::array<fs::path, 3> temps;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!write_temporary(dir, kRecordFileNames[k], texts[k], &temps[k], err)) {
      remove_all(temps);
      return false;
    }
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const fs::path target = dir / kRecordFileNames[k];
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
