// Fuzzes a whole processing run: the answers on the console and the three
// record files.
//
// The input is cut at its zero bytes: the first part is the answer script,
// the others are record file contents. One more part serves all three
// components; two give NS and EW the first and UD the second; three give
// NS, EW and UD one each. Without a zero byte no record file exists (each
// is then created empty by its open). A "/" in the answer script is read
// as ",", so that a typed file name never leaves the scratch folder.
//
// Each run happens in a private scratch folder (made once; every file in
// it is removed after each run). The run must end with an orderly stop and
// nothing on the error stream, or with a failure report of three or four
// lines. Every file the run wrote must be a heading line and rows of 48
// characters, each line ending in CR LF; "amp3.csv" has one row per bin
// from the first to the folding frequency when the run got that far.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/record_files.h"
#include "run/processing_run.h"
#include "run/run_state.h"
#include "text/reading/byte_source.h"
#include "text/text_layer.h"
#include "text/writing/byte_sink.h"

namespace {

constexpr std::size_t kRowWidth = 48;

std::string g_scratch;  // the scratch folder, absolute

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant broken: %s %.*s\n", what,
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) fail(what, detail);
}

void remove_scratch() {
  if (!g_scratch.empty()) ::rmdir(g_scratch.c_str());
}

std::vector<std::string> files_in_scratch() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) fail("cannot list the scratch folder");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(std::string_view name, std::string_view bytes) {
  std::FILE* f = std::fopen(std::string(name).c_str(), "wb");
  if (f == nullptr) fail("cannot write a record file");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The lines of `text`, each of which must end in CR LF.
std::vector<std::string_view> crlf_lines(std::string_view text,
                                         const char* what) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    check(end != std::string_view::npos, what, text);
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

void check_failure_report(std::string_view err) {
  const std::vector<std::string_view> lines =
      crlf_lines(err, "a report line without CR LF");
  check(lines.size() == 3 || lines.size() == 4, "a report of the wrong size",
        err);
  check(!lines[0].empty(), "a report without its first line", err);
  check(lines[1].starts_with("apparent state: unit "), "no unit line", err);
  if (lines.size() == 4) {
    check(lines[2].starts_with("last format: "), "no format line", err);
  }
  check(lines.back() == "lately reading sequential formatted external IO" ||
            lines.back() == "lately writing sequential formatted external IO",
        "no direction line", err);
}

// The transform length the console echo shows, or 0 when there is none.
long nf_from_console(std::string_view out) {
  const std::size_t at = out.find(" IF1,NF=");
  if (at == std::string_view::npos) return 0;
  const char* p = out.data() + at + 8;
  char* end = nullptr;
  std::strtol(p, &end, 10);  // if1
  return std::strtol(end, nullptr, 10);
}

// An output file: a heading, then rows of 48 characters, all ending CR LF.
void check_output_file(const std::string& name, long nf) {
  const std::string text = read_file(name);
  const std::vector<std::string_view> lines =
      crlf_lines(text, "an output line without CR LF");
  check(!lines.empty(), "an output file without heading", name);
  const bool spectrum = lines[0].starts_with(" frequency(Hz),");
  check(spectrum || lines[0] == " time(s),NS,EW,UD", "an unknown heading",
        lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    check(lines[i].size() == kRowWidth && lines[i].back() == ',',
          "a row of the wrong width", lines[i]);
  }
  if (spectrum && nf > 0) {
    check(lines.size() == static_cast<std::size_t>(nf / 2 + 1),
          "a spectrum file with the wrong number of rows", name);
    check(lines.back().starts_with(" 50.0000,"), "the last bin is not 50 Hz",
          lines.back());
  }
}

// Splits the input at its first three zero bytes.
std::vector<std::string_view> split(std::string_view input) {
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const std::size_t zero = input.find('\0');
    if (zero == std::string_view::npos) break;
    parts.push_back(input.substr(0, zero));
    input.remove_prefix(zero + 1);
  }
  parts.push_back(input);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/smproc-fuzz-run-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
  g_scratch = pattern;
  if (::chdir(g_scratch.c_str()) != 0) fail("cannot enter the scratch folder");
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::vector<std::string_view> parts =
      split({reinterpret_cast<const char*>(data), size});
  std::string script(parts[0]);
  for (char& c : script) {
    if (c == '/') c = ',';
  }
  std::string_view records[3];
  if (parts.size() >= 2) {
    const std::size_t n = parts.size() - 1;
    for (std::size_t k = 0; k < 3; ++k) {
      records[k] = parts[1 + (n == 1 ? 0 : n == 2 ? (k == 2 ? 1 : 0) : k)];
      write_file(smproc::kRecordFileNames[k], records[k]);
    }
  }

  // One run state for the whole session, set back to the zero-filled start
  // by copying a blank one: cheaper than a fresh 3 MB allocation each run.
  static const auto blank = std::make_unique<smproc::RunState>();
  static const auto state = std::make_unique<smproc::RunState>();
  *state = *blank;
  smproc::MemorySource console_in(script);
  smproc::StringSink console_out;
  smproc::StringSink console_err;
  smproc::RunEnd end;
  {
    smproc::TextLayer io(console_in, console_out, console_err);
    end = smproc::run_processing(io, *state).end;
  }

  const std::string& out = console_out.text();
  check(out.empty() || out.ends_with("\r\n"), "console output cut mid-line");
  if (end == smproc::RunEnd::kFinished || end == smproc::RunEnd::kTooLong) {
    check(console_err.text().empty(), "an orderly stop wrote an error",
          console_err.text());
  } else {
    check_failure_report(console_err.text());
  }

  const long nf = nf_from_console(out);
  const bool past_spectrum_file =
      out.find("Fourier Spectrum data are stored in") != std::string::npos;
  bool saw_spectrum_file = false;
  for (const std::string& name : files_in_scratch()) {
    bool is_record = false;
    for (std::size_t k = 0; k < 3; ++k) {
      if (name == smproc::kRecordFileNames[k]) {
        is_record = parts.size() < 2 || read_file(name) == records[k];
      }
    }
    if (name == smproc::kSpectrumFileName) saw_spectrum_file = true;
    if (!is_record)
      check_output_file(name, name == smproc::kSpectrumFileName ? nf : 0);
    std::remove(name.c_str());
  }
  if (end == smproc::RunEnd::kFinished && past_spectrum_file) {
    check(saw_spectrum_file, "an orderly stop without amp3.csv");
  }
  return 0;
}
