// Whole runs of the program in conditions a user's shell or system can
// impose: closed standard streams, a file-size limit, a standard error
// nobody reads, little memory, a huge header item, core files allowed, and
// two runs in one folder at once. Whatever happens, no file but an output
// file is written, and an output file holds either its old content, the
// complete output of one run, or (after a failure report) a prefix of it
// that ends with a line end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/fault_fixture.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr int kSamples = 400;

const CleanRun& band_pass_run() {
  static const CleanRun run = clean_run(kSamples, kBandPassAnswers);
  return run;
}

std::string invalid_number_in(const std::string& name) {
  return "invalid number: incomprehensible list input\r\n"
         "apparent state: unit " +
         std::string(name.empty() ? "5 (unnamed)" : "11 named " + name) +
         "\r\n"
         "last format: list io\r\n"
         "lately reading sequential formatted external IO\r\n";
}

TEST(ClosedStandardStreamTest, NoFileTakesTheirPlace) {
  // A record file must never become standard input, output or error: the
  // report or the console text would be written into it.
  struct Case {
    int fd;              // the descriptor closed
    bool letters_in_ew;  // a malformed EW record ends the run there
  };
  const Case cases[] = {{0, true},  {1, true},  {2, true},
                        {0, false}, {1, false}, {2, false}};
  for (const Case& c : cases) {
    const std::string what = "fd " + std::to_string(c.fd) + " closed, " +
                             (c.letters_in_ew ? "letters in EW" : "valid");
    FaultFolder folder(kSamples, band_pass_run());
    if (c.letters_in_ew) {
      std::string ew = folder.record(1);
      ew.replace(ew.find('\n', ew.find('\n') + 1) + 1, 3, "abc");
      write_file(folder.path() / kRecordNames[1], ew);
    }
    ChildSetup setup = program_setup(folder.path(), kBandPassAnswers);
    Stream* streams[] = {&setup.in, &setup.out, &setup.err};
    *streams[c.fd] = Stream::kClosed;
    const ChildResult result = run_child(setup);
    if (c.letters_in_ew) {
      std::string ew = read_file(folder.path() / kRecordNames[1]);
      EXPECT_EQ(ew.find("apparent state"), std::string::npos) << what;
      EXPECT_EQ(ew.find("Enter input file"), std::string::npos) << what;
      EXPECT_EQ(read_file(folder.path() / kRecordNames[0]), folder.record(0))
          << what;
      EXPECT_EQ(read_file(folder.path() / kRecordNames[2]), folder.record(2))
          << what;
      EXPECT_EQ(result.how_ended(), "signal 6") << what;
      if (c.fd != 2) {
        EXPECT_EQ(result.err, invalid_number_in("qm_velardEW")) << what;
      }
      continue;
    }
    if (c.fd == 0) {
      // No answers: the first question meets the end of the input.
      EXPECT_EQ(result.how_ended(), "signal 6") << what;
      EXPECT_TRUE(
          result.err.starts_with("list in: end of file\r\n"
                                 "apparent state: unit 5 (unnamed)"))
          << what << ": " << result.err;
      expect_sound_leftovers(folder, band_pass_run(), result, what);
      continue;
    }
    EXPECT_EQ(result.how_ended(), "exit 0") << what << ": " << result.err;
    ChildResult seen = result;
    if (c.fd == 1) seen.out = band_pass_run().out;  // went nowhere
    expect_clean_result(folder, band_pass_run(), seen, what);
  }
}

TEST(FileSizeLimitTest, WriteBeyondTheLimitIsReported) {
  // The limit falls inside a row of "wave.csv", after "amp3.csv" is
  // complete. The write fails with an error (no signal ends the run): the
  // report names the file, and the file keeps the rows written before the
  // limit, cut after the last complete one, also when standard error is a
  // pipe nobody reads.
  const CleanRun& clean = band_pass_run();
  const std::size_t amp3 = clean.files.at("amp3.csv").size();
  const std::size_t wave = clean.files.at("wave.csv").size();
  ASSERT_LT(amp3 + 100, wave);
  const rlim_t limit = static_cast<rlim_t>(amp3 + (wave - amp3) / 2) | 7;
  for (const Stream err : {Stream::kFile, Stream::kBrokenPipe}) {
    const std::string what =
        err == Stream::kFile ? "stderr a file" : "stderr a broken pipe";
    FaultFolder folder(kSamples, clean);
    ChildSetup setup = program_setup(folder.path(), kBandPassAnswers);
    setup.file_size_limit = limit;
    setup.err = err;
    const ChildResult result = run_child(setup);
    EXPECT_EQ(result.how_ended(), "signal 6") << what;
    if (err == Stream::kFile) {
      EXPECT_EQ(result.err,
                "write: File too large\r\n"
                "apparent state: unit 11 named wave.csv\r\n"
                "lately writing sequential formatted external IO\r\n")
          << what;
    }
    EXPECT_EQ(read_file(folder.path() / "amp3.csv"), clean.files.at("amp3.csv"))
        << what;
    const std::string left = read_file(folder.path() / "wave.csv");
    EXPECT_TRUE(is_line_prefix(left, clean.files.at("wave.csv")))
        << what << ": wave.csv holds " << left.size() << " bytes";
    EXPECT_LE(left.size(), limit) << what;
    expect_sound_leftovers(folder, clean, result, what);
  }
}

// A sparse record file whose first line is `length` bytes: `head`, NUL bytes
// (which take no disk space), `tail`; then a second header line and the
// samples of record_text().
void write_long_header_record(const fs::path& path, const std::string& head,
                              std::size_t length, const std::string& tail) {
  const std::string rest = record_text(kSamples, 0);
  const std::string after =
      tail + "\n" + rest.substr(rest.find('\n') + 1);  // one header left
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0),
            static_cast<ssize_t>(head.size()));
  const auto at = static_cast<off_t>(length - tail.size());
  ASSERT_EQ(::pwrite(fd, after.data(), after.size(), at),
            static_cast<ssize_t>(after.size()));
  ::close(fd);
}

TEST(BoundedMemoryTest, HugeHeaderItem) {
  // The header item is kept to its 40 characters, whatever its length in
  // the file: a 300 MB first line (plain, quoted, or the value of a repeat
  // count) is read in bounded memory. The sanitizer build, ten times
  // slower, reads a tenth of it.
  constexpr std::size_t kLength = kAddressSanitizer ? 30'000'000 : 300'000'000;
  struct Case {
    const char* what;
    const char* head;
    const char* tail;
  };
  const Case cases[] = {
      {"plain", "", ""},
      {"quoted", "'", "'"},
      {"repeated", "2*", ""},
  };
  const CleanRun& clean = clean_run(kSamples, kPlainAnswers);
  for (const Case& c : cases) {
    FaultFolder folder(kSamples, clean);
    write_long_header_record(folder.path() / kRecordNames[0], c.head, kLength,
                             c.tail);
    ChildSetup setup = program_setup(folder.path(), kPlainAnswers);
    // The address-space limit cannot be combined with the sanitizer's
    // shadow memory; there no single allocation may exceed 16 MB.
    if (kAddressSanitizer) {
      setup.env.push_back(
          "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=16");
    } else {
      setup.address_space_limit = 128u << 20;
    }
    const ChildResult result = run_child(setup);
    EXPECT_EQ(result.how_ended(), "exit 0") << c.what << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.what;
    EXPECT_EQ(result.out, clean.out) << c.what;
    for (const char* name : kOutputNames) {
      EXPECT_TRUE(read_file(folder.path() / name) == clean.files.at(name))
          << c.what << ": " << name;
    }
  }
}

TEST(LowMemoryTest, RunStateWithoutHugePagesOrWithoutMemory) {
  // Memory for the run state and the transform's factors: without room for
  // their huge-page blocks (the run state's takes 6 MiB of address space
  // for a moment, the factors' 4 MiB) the run uses ordinary memory and ends
  // normally; without room at all it ends with a failure report, not an
  // uncaught exception. The program itself takes some 5.5 MiB with
  // ordinary memory, and the run state's block fits from 8 MiB on.
  const CleanRun& clean = band_pass_run();
  struct Case {
    const char* what;
    rlim_t address_space;      // 0: none set
    const char* asan_options;  // what the sanitizer build uses instead
    bool runs;
  };
  const Case cases[] = {
      {"room for ordinary memory only", 6912u << 10, nullptr, true},
      {"no room for the run state", 3u << 20,
       "allocator_may_return_null=1:max_allocation_size_mb=1", false},
  };
  for (const Case& c : cases) {
    if (kAddressSanitizer && c.asan_options == nullptr) continue;
    FaultFolder folder(kSamples, clean);
    ChildSetup setup = program_setup(folder.path(), kBandPassAnswers);
    if (kAddressSanitizer) {
      setup.env.push_back(std::string("ASAN_OPTIONS=") + c.asan_options);
    } else {
      setup.address_space_limit = c.address_space;
    }
    const ChildResult result = run_child(setup);
    if (c.runs) {
      EXPECT_EQ(result.how_ended(), "exit 0") << c.what << ": " << result.err;
      expect_clean_result(folder, clean, result, c.what);
      continue;
    }
    EXPECT_EQ(result.how_ended(), "signal 6") << c.what;
    EXPECT_TRUE(is_failure_report(result.err)) << c.what << ": " << result.err;
    EXPECT_NE(result.err.find("Cannot allocate memory"), std::string::npos)
        << c.what << ": " << result.err;
    expect_sound_leftovers(folder, clean, result, c.what);
  }
}

TEST(CoreFileTest, FailureReportLeavesNoCore) {
  struct rlimit core;
  ::getrlimit(RLIMIT_CORE, &core);
  if (core.rlim_max == 0) {
    GTEST_SKIP() << "core files are disabled by the hard limit here";
  }
  ScratchDir dir;
  for (int i = 0; i < 3; ++i) {
    write_file(dir.path() / kRecordNames[i], record_text(kSamples, i));
  }
  ChildSetup setup = program_setup(dir.path(), "y\n");
  setup.core_limit = RLIM_INFINITY;
  const ChildResult result = run_child(setup);
  EXPECT_EQ(result.how_ended(), "signal 6");
  EXPECT_FALSE(result.core_dumped);
  EXPECT_TRUE(result.err.starts_with("invalid number:")) << result.err;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("core"))
        << entry.path();
  }
}

TEST(ConcurrentRunTest, PairsInOneFolder) {
  // Two runs with different answers started together in one folder: each
  // output file ends as one run's complete output.
  constexpr int kBigSamples = 8000;
  constexpr int kPairs = 6;
  const CleanRun a = clean_run(kBigSamples, kBandPassAnswers);
  const CleanRun b = clean_run(kBigSamples, kPlainAnswers);
  for (int pair = 0; pair < kPairs; ++pair) {
    FaultFolder folder(kBigSamples, a);
    Child first(program_setup(folder.path(), kBandPassAnswers));
    Child second(program_setup(folder.path(), kPlainAnswers));
    const ChildResult ra = first.wait();
    const ChildResult rb = second.wait();
    EXPECT_EQ(ra.how_ended(), "exit 0") << "pair " << pair << ": " << ra.err;
    EXPECT_EQ(rb.how_ended(), "exit 0") << "pair " << pair << ": " << rb.err;
    expect_one_runs_output(folder, a, b, "pair " + std::to_string(pair));
  }
}

}  // namespace
}  // namespace smproc::testing
