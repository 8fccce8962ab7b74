// The I/O floor of a run: what a program that did no work at all would
// still have to do. It reads the three record files of the current folder
// to their end and writes two files of given sizes, with the same buffer
// sizes as smproc (64 KiB reads, 128 KiB writes), and nothing else.
//
// Usage: smproc_io_floor SPECTRUM_BYTES WAVEFORM_FILE WAVEFORM_BYTES
// The spectrum file is amp3.csv, as smproc's.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "layout/record_files.h"

namespace {

constexpr std::size_t kReadBuffer = 1 << 16;
constexpr std::size_t kWriteBuffer = 1 << 17;

char g_read[kReadBuffer];
char g_write[kWriteBuffer];

bool fail(const char* what, const char* name) {
  std::fprintf(stderr, "smproc_io_floor: %s %s: %s\n", what, name,
               std::strerror(errno));
  return false;
}

// Reads the file to its end; returns false on an error.
bool read_file(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open", name);
  for (;;) {
    const ssize_t n = ::read(fd, g_read, kReadBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read", name);
    if (n == 0) break;
  }
  ::close(fd);
  return true;
}

// Writes `bytes` bytes of text rows into the file, replacing it.
bool write_file(const char* name, long long bytes) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("cannot create", name);
  while (bytes > 0) {
    const auto n = static_cast<std::size_t>(
        bytes < static_cast<long long>(kWriteBuffer) ? bytes : kWriteBuffer);
    std::size_t done = 0;
    while (done < n) {
      const ssize_t k = ::write(fd, g_write + done, n - done);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) return fail("cannot write", name);
      done += static_cast<std::size_t>(k);
    }
    bytes -= static_cast<long long>(n);
  }
  return ::close(fd) == 0 || fail("cannot close", name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: smproc_io_floor SPECTRUM_BYTES WAVEFORM_FILE "
                 "WAVEFORM_BYTES\n");
    return 2;
  }
  // Rows of 48 characters and a CR LF, like the output files' rows.
  const char row[] = "   0.000,      0.0000,      0.0000,      0.0000,\r\n";
  for (std::size_t i = 0; i < kWriteBuffer; ++i) {
    g_write[i] = row[i % (sizeof row - 1)];
  }
  for (std::string_view name : smproc::kRecordFileNames) {
    if (!read_file(std::string(name).c_str())) return 1;
  }
  if (!write_file(std::string(smproc::kSpectrumFileName).c_str(),
                  std::atoll(argv[1]))) {
    return 1;
  }
  if (!write_file(argv[2], std::atoll(argv[3]))) return 1;
  return 0;
}
