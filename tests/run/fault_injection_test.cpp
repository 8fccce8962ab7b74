// Whole runs of the program with a fault injected at one system call, by
// strace: an error returned, a signal delivered, or a pause. Each run over
// output files left by an earlier, longer run must either end with status
// 0 and every file as a clean run writes it, or end with a failure report
// (or a signal's message) and leave each output file as it was or cut
// after a complete line of the new output. A failure on an output file's
// write, cut, position or close is always reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/fault_fixture.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// LeakSanitizer cannot work under a tracer; the other checks stay on.
constexpr const char* kTracedAsanOptions = "ASAN_OPTIONS=detect_leaks=0";

// One system call of a traced run: its name, its number among the calls of
// that name (from 1, as strace counts them), and the base name of the file
// it worked on.
struct Call {
  std::string name;
  int occurrence = 0;
  std::string file;
};

bool strace_usable() {
  if (::access(kStrace, X_OK) != 0) return false;
  ChildSetup setup;
  setup.argv = {kStrace, "-o", "/dev/null", "/bin/true"};
  return run_child(setup).how_ended() == "exit 0";
}

// The base name of the file in a call's trace line: the path strace shows
// in <...> after the descriptor, or the quoted path of an openat.
std::string file_of(const std::string& name, const std::string& line) {
  std::size_t open = 0, close = 0;
  if (name == "openat") {
    open = line.find('"');
    close = line.find('"', open + 1);
  } else {
    open = line.find('<');
    close = line.find('>', open);
  }
  if (open == std::string::npos || close == std::string::npos) return "";
  return fs::path(line.substr(open + 1, close - open - 1)).filename().string();
}

// The calls of `names` made by the program itself in a clean traced run:
// those from its first signal handler set-up onward (a sanitizer runtime
// makes its own calls before).
std::vector<Call> trace_calls(const ChildSetup& run,
                              const std::vector<std::string>& names) {
  ScratchDir scratch;
  const fs::path log = scratch.path() / "trace";
  std::string set = "rt_sigaction";
  for (const std::string& n : names) set += "," + n;
  ChildSetup traced = run;
  traced.argv = {kStrace,      "-qq", "-y",           "-o",
                 log.string(), "-e",  "trace=" + set, run.argv[0]};
  traced.env.push_back(kTracedAsanOptions);
  const ChildResult result = run_child(traced);
  EXPECT_EQ(result.how_ended(), "exit 0") << result.err;
  std::ifstream in(log);
  std::map<std::string, int> counts;
  std::vector<Call> calls;
  bool program = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.starts_with("---") ||
        line.starts_with("+++")) {
      continue;
    }
    const std::string name = line.substr(0, paren);
    const int occurrence = ++counts[name];
    if (name == "rt_sigaction") {
      for (const char* sig : {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"}) {
        if (line.compare(paren + 1, std::string(sig).size() + 1,
                         std::string(sig) + ",") == 0) {
          program = true;
        }
      }
      continue;
    }
    // The program's own pipes are none (its standard streams are files
    // here); a sanitizer runtime writes to pipes of its own.
    const std::string file = file_of(name, line);
    if (program && !file.starts_with("pipe:")) {
      calls.push_back({name, occurrence, file});
    }
  }
  return calls;
}

// `run` under strace with `inject` ("inject=CALL:...") applied to CALL.
ChildSetup under_strace(const ChildSetup& run, const std::string& inject) {
  const std::size_t name = inject.find('=') + 1;
  const std::string call = inject.substr(name, inject.find(':') - name);
  ChildSetup traced = run;
  traced.argv = {kStrace,         "-qq", "-o",   "/dev/null", "-e",
                 "trace=" + call, "-e",  inject, run.argv[0]};
  traced.env.push_back(kTracedAsanOptions);
  return traced;
}

bool is_output(const std::string& file) {
  return file == "amp3.csv" || file == "wave.csv";
}

constexpr int kSamples = 400;

// Calls fn(0) ... fn(n - 1), a few at a time: each waits mostly for its
// traced child.
void for_each_in_parallel(std::size_t n,
                          const std::function<void(std::size_t)>& fn) {
  constexpr std::size_t kWorkers = 4;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t w = 0; w < std::min(kWorkers, n); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) fn(i);
    });
  }
  for (std::thread& t : workers) t.join();
}

TEST(InjectedFaultTest, ErrorAtEachCallOfARun) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  struct Fault {
    const char* call;
    const char* error;
  };
  const Fault faults[] = {
      {"openat", "EIO"},    {"read", "EIO"},       {"write", "ENOSPC"},
      {"lseek", "EINVAL"},  {"newfstatat", "EIO"}, {"fstat", "EIO"},
      {"ftruncate", "EIO"}, {"close", "EIO"},      {"flock", "ENOLCK"},
      {"fcntl", "EIO"},
  };
  // Calls whose failure on an output file always ends in a report.
  const std::vector<std::string> must_report = {"write", "ftruncate", "lseek",
                                                "close"};
  std::vector<std::string> names;
  for (const Fault& f : faults) names.push_back(f.call);

  const CleanRun clean = clean_run(kSamples, kBandPassAnswers);
  FaultFolder reference(kSamples, clean);
  const std::vector<Call> calls =
      trace_calls(program_setup(reference.path(), kBandPassAnswers), names);
  ASSERT_FALSE(calls.empty());
  struct Case {
    const Fault* fault;
    const Call* call;
    bool strict;
    Stream err;
  };
  std::vector<Case> cases;
  for (const Fault& f : faults) {
    for (const Call& call : calls) {
      if (call.name != f.call) continue;
      const bool strict = is_output(call.file) &&
                          std::find(must_report.begin(), must_report.end(),
                                    call.name) != must_report.end();
      cases.push_back({&f, &call, strict, Stream::kFile});
      // Where a report is due, it is also due when standard error is a
      // pipe nobody reads: the files are cut and closed all the same.
      if (strict) cases.push_back({&f, &call, strict, Stream::kBrokenPipe});
    }
  }
  for_each_in_parallel(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    const std::string what =
        std::string(c.fault->call) + " #" + std::to_string(c.call->occurrence) +
        " on " + (c.call->file.empty() ? "?" : c.call->file) + " fails with " +
        c.fault->error +
        (c.err == Stream::kBrokenPipe ? ", stderr a broken pipe" : "");
    FaultFolder folder(kSamples, clean);
    ChildSetup setup = under_strace(
        program_setup(folder.path(), kBandPassAnswers),
        "inject=" + std::string(c.fault->call) + ":error=" + c.fault->error +
            ":when=" + std::to_string(c.call->occurrence));
    setup.err = c.err;
    const ChildResult result = run_child(setup);
    if (result.how_ended() == "exit 0" && !c.strict) {
      expect_clean_result(folder, clean, result, what);
      return;
    }
    EXPECT_EQ(result.how_ended(), "signal 6") << what << ": " << result.err;
    if (c.err == Stream::kFile) {
      EXPECT_TRUE(is_failure_report(result.err)) << what << ": " << result.err;
    }
    // Without its position, or when the cut itself fails, the file cannot
    // be cut: the report says so.
    const bool uncut =
        c.strict && (c.call->name == "ftruncate" || c.call->name == "lseek");
    if (uncut && c.err == Stream::kFile) {
      EXPECT_TRUE(
          result.err.starts_with("endfile: truncation failed in endfile\r\n"))
          << what << ": " << result.err;
    }
    expect_sound_leftovers(folder, clean, result, what,
                           uncut ? c.call->file : "");
  });
  RecordProperty("runs", static_cast<int>(cases.size()));
}

TEST(InjectedSignalTest, SignalAtAWrite) {
  // A signal that ends the run arrives as an output file or the console is
  // written: the message, every open file written out, cut and closed.
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  struct Ending {
    const char* signal;
    const char* message;
  };
  const Ending endings[] = {{"SIGINT", "Interrupt\r\n"},
                            {"SIGTERM", "Killed\r\n"},
                            {"SIGHUP", "Hangup\r\n"},
                            {"SIGQUIT", "Quit\r\n"}};
  const CleanRun clean = clean_run(kSamples, kBandPassAnswers);
  FaultFolder reference(kSamples, clean);
  const std::vector<Call> calls =
      trace_calls(program_setup(reference.path(), kBandPassAnswers), {"write"});
  // The first write on each output file and on standard output.
  std::vector<Call> chosen;
  for (const std::string file : {"amp3.csv", "wave.csv", ""}) {
    for (const Call& call : calls) {
      if (call.file == file || (file.empty() && !is_output(call.file))) {
        chosen.push_back(call);
        break;
      }
    }
  }
  ASSERT_EQ(chosen.size(), 3u);
  for (const Ending& e : endings) {
    for (const Call& call : chosen) {
      const std::string what = std::string(e.signal) + " at write #" +
                               std::to_string(call.occurrence) + " on " +
                               call.file;
      FaultFolder folder(kSamples, clean);
      const ChildResult result = run_child(
          under_strace(program_setup(folder.path(), kBandPassAnswers),
                       "inject=write:signal=" + std::string(e.signal) +
                           ":when=" + std::to_string(call.occurrence)));
      EXPECT_EQ(result.how_ended(), "exit 1") << what;
      EXPECT_EQ(result.err, e.message) << what;
      expect_sound_leftovers(folder, clean, result, what);
      if (is_output(call.file)) {
        EXPECT_NE(read_file(folder.path() / call.file),
                  folder.old_output(call.file))
            << what << ": the file was not written out";
      }
    }
  }
}

TEST(InjectedPauseTest, SecondRunWhileTheFirstWrites) {
  // The first run pauses after its first write on an output file; a second
  // run in the same folder, with other answers, starts then. Whichever
  // ends last, each file ends as one run's complete output.
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  constexpr int kBigSamples = 8000;
  const CleanRun a = clean_run(kBigSamples, kBandPassAnswers);
  const CleanRun b = clean_run(kBigSamples, kPlainAnswers);
  FaultFolder reference(kBigSamples, a);
  const std::vector<Call> calls =
      trace_calls(program_setup(reference.path(), kBandPassAnswers), {"write"});
  for (const char* file : kOutputNames) {
    int occurrence = 0;
    for (const Call& call : calls) {
      if (call.file == file) {
        occurrence = call.occurrence;
        break;
      }
    }
    ASSERT_GT(occurrence, 0) << file;
    FaultFolder folder(kBigSamples, a);
    Child first(under_strace(
        program_setup(folder.path(), kBandPassAnswers),
        "inject=write:delay_exit=1500000:when=" + std::to_string(occurrence)));
    // Wait until the first write has reached the file (at most 60 s).
    const std::string& start = a.files.at(file);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (
        !read_file(folder.path() / file).starts_with(start.substr(0, 4096)) &&
        std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const ChildResult rb =
        run_child(program_setup(folder.path(), kPlainAnswers));
    const ChildResult ra = first.wait();
    EXPECT_EQ(ra.how_ended(), "exit 0") << file << ": " << ra.err;
    EXPECT_EQ(rb.how_ended(), "exit 0") << file << ": " << rb.err;
    expect_one_runs_output(folder, a, b, std::string("paused on ") + file);
  }
}

}  // namespace
}  // namespace smproc::testing
