// The soak: many whole runs of the built program, each on a random valid
// record and a random valid answer script, in parallel, each in a scratch
// folder of its own.
//
//   smproc_soak SMPROC [--seed N] [--runs N] [--jobs N] [--only I] [--keep]
//
// Every run must exit with status 0 and write nothing on standard error.
// "amp3.csv" must hold its heading and nf/2 rows, the last at 50 Hz; the
// waveform file, under the name the script typed, its heading and one row
// for every stride-th sample of the (possibly cut) waveform, with the times
// those samples stand at. Every row is 48 characters and a CR LF. When the
// script asks for neither filter nor operator, the transform pair gives the
// conditioned record back, so every written sample is checked against the
// record itself: the sample less the first sample, negated when asked.
//
// The seed is printed; a failing run is named by its index, and
// `--seed N --only I --keep` repeats it alone and keeps its folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "layout/record_files.h"
#include "soak/soak_case.h"

namespace {

using smproc::soak::Case;
using smproc::soak::make_case;
using smproc::soak::run_seed;
using smproc::soak::zero_padded;

namespace fs = std::filesystem;

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr int kDefaultRuns = 1000;
constexpr std::size_t kRowWidth = 48;

// A value of thousandths as an F12.4 field shows it.
std::string f12_4(long long t) {
  const long long a = t < 0 ? -t : t;
  const std::string frac = zero_padded(a % 1000, 3);
  std::string text;
  if (t < 0) text.push_back('-');
  text.append(std::to_string(a / 1000)).append(".").append(frac).append("0");
  return std::string(12 - text.size(), ' ') + text;
}

// The time of sample index k (from 0) as an F8.3 field shows it. The
// interval is a hair below 0.01 s, far too little to move the third
// decimal of k·0.01 for any index the program can hold.
std::string f8_3_time(long long k) {
  const std::string frac = zero_padded(k % 100, 2);
  std::string text = std::to_string(k / 100);
  text += "." + frac + "0";
  return std::string(8 - text.size(), ' ') + text;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Splits text into lines that each end in CR LF; reports a line without.
bool crlf_lines(const std::string& text, std::vector<std::string>& lines,
                std::string& problem) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      problem = "a line without CR LF at byte " + std::to_string(at);
      return false;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return true;
}

// Checks the rows of an output file; returns a description of the first
// problem, or an empty string.
std::string check_rows(const std::vector<std::string>& lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].size() != kRowWidth || lines[i].back() != ',') {
      return "row " + std::to_string(i) +
             " is not 48 characters ending in ','"
             ": \"" +
             lines[i] + "\"";
    }
  }
  return {};
}

std::string check_spectrum(const fs::path& dir, const Case& c) {
  std::vector<std::string> lines;
  std::string problem;
  if (!crlf_lines(read_file(dir / smproc::kSpectrumFileName), lines, problem))
    return problem;
  const std::size_t want = static_cast<std::size_t>(c.nf / 2 + 1);
  if (lines.size() != want) {
    return std::to_string(lines.size()) + " lines, want " +
           std::to_string(want) + " (nf " + std::to_string(c.nf) + ")";
  }
  if (!lines[0].starts_with(" frequency(Hz),")) return "heading " + lines[0];
  if (!lines.back().starts_with(" 50.0000,")) {
    return "last row not at 50 Hz: " + lines.back();
  }
  return check_rows(lines);
}

std::string check_waveform(const fs::path& dir, const Case& c) {
  std::vector<std::string> lines;
  std::string problem;
  if (!fs::exists(dir / c.name)) return "no file named \"" + c.name + "\"";
  if (!crlf_lines(read_file(dir / c.name), lines, problem)) return problem;
  if (lines.size() != static_cast<std::size_t>(c.rows) + 1) {
    return std::to_string(lines.size()) + " lines, want " +
           std::to_string(c.rows + 1);
  }
  if (lines[0] != " time(s),NS,EW,UD") return "heading " + lines[0];
  problem = check_rows(lines);
  if (!problem.empty()) return problem;
  for (std::size_t r = 0; r + 1 < lines.size(); ++r) {
    const std::string& row = lines[r + 1];
    const std::string time = f8_3_time(static_cast<long long>(r) * c.stride);
    if (row.compare(0, 8, time) != 0) {
      return "row " + std::to_string(r + 1) + " time, want \"" + time +
             "\": " + row;
    }
    if (c.expected.empty()) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string field = f12_4(c.expected[r * 3 + k]);
      if (row.compare(9 + 13 * k, 12, field) != 0) {
        return "row " + std::to_string(r + 1) + " component " +
               std::to_string(k + 1) + ", want \"" + field + "\": " + row;
      }
    }
  }
  return {};
}

// Runs the program in `dir` with `stdin_path` on standard input; returns
// its wait status, or -1 when it could not be started. posix_spawn rather
// than fork: copying the page tables of a sanitizer build costs far more
// than the run itself.
int run_program(const std::string& binary, const fs::path& dir,
                const fs::path& stdin_path, const fs::path& out_path,
                const fs::path& err_path, char* const* env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY,
                                   0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  pid_t pid = 0;
  const int error =
      ::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, env);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// The environment of a child: ours, and in a sanitizer build the leak
// check at exit switched off except in every kLeakCheckEvery-th run. That
// check costs a sanitizer build several times the run itself; a sample of
// the runs keeps leaks in view. A build without sanitizers ignores it.
constexpr int kLeakCheckEvery = 50;

class ChildEnvironment {
 public:
  explicit ChildEnvironment(bool leak_check) {
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry = *e;
      if (entry.starts_with(asan)) {
        asan = entry;
        asan += ":";
      } else {
        strings_.emplace_back(entry);
      }
    }
    if (!leak_check) asan += "detect_leaks=0";
    strings_.push_back(asan);
    for (std::string& entry : strings_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// Runs case `index` in a folder under `base`; returns a description of the
// first problem, or an empty string. The folder is removed when the run
// passed and `keep` is not set.
std::string soak_one(const std::string& binary, const fs::path& base,
                     std::uint64_t seed, int index, bool keep) {
  const Case c = make_case(run_seed(seed, index));
  const fs::path run_dir = base / ("run-" + std::to_string(index));
  const fs::path work = run_dir / "work";
  fs::create_directories(work);
  for (std::size_t k = 0; k < 3; ++k) {
    write_file(work / smproc::kRecordFileNames[k], c.records[k]);
  }
  write_file(run_dir / "answers", c.script);
  ChildEnvironment env(index % kLeakCheckEvery == 0);
  const int status =
      run_program(binary, work, run_dir / "answers", run_dir / "stdout",
                  run_dir / "stderr", env.get());
  std::string problem;
  if (status == -1) {
    problem = "could not start " + binary;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    problem = WIFEXITED(status)
                  ? "exit status " + std::to_string(WEXITSTATUS(status))
                  : "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (const std::string err = read_file(run_dir / "stderr");
             !err.empty()) {
    problem = "standard error: " + err;
  } else if (problem = check_spectrum(work, c); !problem.empty()) {
    problem = "amp3.csv: " + problem;
  } else if (problem = check_waveform(work, c); !problem.empty()) {
    problem = "waveform file: " + problem;
  }
  if (problem.empty() && !keep) {
    std::error_code ignored;
    fs::remove_all(run_dir, ignored);
  }
  return problem;
}

struct SoakOptions {
  std::string binary;
  std::uint64_t seed = kDefaultSeed;
  int runs = kDefaultRuns;
  int jobs = 0;
  int only = -1;
  bool keep = false;
};

bool parse_options(int argc, char** argv, SoakOptions& o) {
  if (argc < 2) return false;
  o.binary = fs::absolute(argv[1]).string();
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--keep") {
      o.keep = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view value = argv[++i];
    long long n = 0;
    const auto r =
        std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || n < 0) return false;
    if (arg == "--seed") {
      o.seed = static_cast<std::uint64_t>(n);
    } else if (arg == "--runs") {
      o.runs = static_cast<int>(n);
    } else if (arg == "--jobs") {
      o.jobs = static_cast<int>(n);
    } else if (arg == "--only") {
      o.only = static_cast<int>(n);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions o;
  if (!parse_options(argc, argv, o)) {
    std::cerr << "usage: smproc_soak SMPROC [--seed N] [--runs N] [--jobs N] "
                 "[--only I] [--keep]\n";
    return 2;
  }
  std::string pattern =
      (fs::temp_directory_path() / "smproc-soak-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path base = pattern;

  std::vector<int> indices;
  if (o.only >= 0) {
    indices.push_back(o.only);
  } else {
    for (int i = 0; i < o.runs; ++i) indices.push_back(i);
  }
  const int jobs =
      o.jobs > 0
          ? o.jobs
          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::cout << "soak: " << indices.size() << " runs of " << o.binary
            << ", seed " << o.seed << ", " << jobs << " jobs" << std::endl;

  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::mutex report;
  int failures = 0;
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < indices.size(); i = next++) {
        const std::string problem =
            soak_one(o.binary, base, o.seed, indices[i], o.keep);
        if (problem.empty()) continue;
        const std::lock_guard<std::mutex> lock(report);
        if (++failures <= 10) {
          std::cout << "FAIL run " << indices[i] << " (repeat: --seed "
                    << o.seed << " --only " << indices[i]
                    << " --keep): " << problem << "\n  folder: "
                    << (base / ("run-" + std::to_string(indices[i]))).string()
                    << std::endl;
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  const double seconds_taken =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();

  if (failures == 0 && !o.keep) {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  std::cout << "soak: " << indices.size() - static_cast<std::size_t>(failures)
            << " of " << indices.size() << " runs passed in " << seconds_taken
            << " s"
            << (o.keep || failures ? ", folders under " + base.string() : "")
            << std::endl;
  return failures == 0 ? 0 : 1;
}
