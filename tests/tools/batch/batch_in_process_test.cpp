// smbatch's in-process runs against the smproc program: every file left in
// the folder, the console transcript, the failure report and the way the
// run ended must be those of smproc run in the same folder with the same
// answers. Also whole in-process batches: a failing record among good ones,
// and an interrupt while runs are under way; and the ends of runs in a batch
// of smproc processes, made several at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/in_process_runner.h"
#include "batch/record_run.h"
#include "layout/record_files.h"
#include "soak/soak_case.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// Every file under `dir`, by its path relative to `dir`, with its bytes.
std::map<std::string, std::string> folder_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  }
  return files;
}

// The files of one run before it starts: the three records and any other
// file the folder already holds.
using FolderContent = std::map<std::string, std::string>;

void make_folder(const fs::path& dir, const FolderContent& content) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : content) write_file(dir / name, bytes);
}

FolderContent records_of(const fs::path& source) {
  FolderContent content;
  for (const std::string_view name : kRecordFileNames) {
    content[std::string(name)] = read_file(source / name);
  }
  return content;
}

std::string how_ended(const FinishedRun& run) {
  return run.exited ? "exit " + std::to_string(run.exit_status)
                    : "signal " + std::to_string(run.signal);
}

// One folder and answers: smproc's run in one copy, the in-process run in
// another (with the runner given, which has run other records before).
void expect_same_as_smproc(const std::string& what,
                           const FolderContent& content,
                           const std::string& answers, RecordRunner& runner) {
  ScratchDir scratch;
  const fs::path by_program = scratch.path() / "program";
  const fs::path in_process = scratch.path() / "in-process";
  make_folder(by_program, content);
  make_folder(in_process, content);

  ChildSetup options;
  options.cwd = by_program;
  options.stdin_text = answers;
  const ChildResult expected = run_child(SMPROC_BINARY, options);
  const FinishedRun got = runner.run(in_process, answers);

  EXPECT_EQ(how_ended(got), expected.how_ended()) << what;
  EXPECT_EQ(got.out, expected.out) << what;
  EXPECT_EQ(got.err, expected.err) << what;
  // Judged by its summary, the run ends as the program's run is judged by
  // its end, its output and its files.
  FinishedRun child;
  child.exited = expected.exited;
  child.exit_status = expected.exit_status;
  child.signal = expected.signal;
  child.out = expected.out;
  child.err = expected.err;
  child.wrote_spectrum = fs::exists(by_program / kSpectrumFileName);
  const RunOutcome want_outcome = judge_run(child);
  const RunOutcome got_outcome = judge_run(got);
  EXPECT_EQ(got_outcome.status, want_outcome.status) << what;
  EXPECT_EQ(got_outcome.reason, want_outcome.reason) << what;
  const auto want_files = folder_files(by_program);
  const auto got_files = folder_files(in_process);
  EXPECT_EQ(got_files.size(), want_files.size()) << what;
  for (const auto& [name, bytes] : want_files) {
    const auto it = got_files.find(name);
    if (it == got_files.end()) {
      ADD_FAILURE() << what << ": no " << name << " in-process";
    } else if (it->second != bytes) {
      ADD_FAILURE() << what << ": " << name << " differs";
    }
  }
}

// A record of `samples` values, five to a line, with `bad` in place of the
// eleventh value when given.
std::string record_text(int samples, const std::string& bad = "") {
  std::string text = "Synthetic record\r\ndt=0.01\r\n";
  for (int i = 0; i < samples; ++i) {
    text += ' ';
    text += (i == 10 && !bad.empty()) ? bad : std::to_string(i % 11 - 5);
    if (i % 5 == 4) text += "\r\n";
  }
  return text;
}

FolderContent synthetic_folder(int samples, const std::string& bad_ew = "") {
  return {{std::string(kRecordFileNames[0]), record_text(samples)},
          {std::string(kRecordFileNames[1]), record_text(samples, bad_ew)},
          {std::string(kRecordFileNames[2]), record_text(samples)}};
}

TEST(InProcessRunTest, MatchesSmprocOnTheSoaksRandomRuns) {
  RecordRunner runner;
  constexpr std::uint64_t kSeed = 20240611;
  for (int index = 0; index < 80; ++index) {
    const soak::Case c = soak::make_case(soak::run_seed(kSeed, index));
    FolderContent content;
    for (std::size_t k = 0; k < 3; ++k) {
      content[std::string(kRecordFileNames[k])] = c.records[k];
    }
    expect_same_as_smproc("soak run " + std::to_string(index), content,
                          c.script, runner);
  }
}

TEST(InProcessRunTest, MatchesSmprocOnRealRecordsAndFailingRuns) {
  const fs::path source = SMPROC_SOURCE_DIR;
  const FolderContent aom006 = records_of(source / "examples/knet-aom006");
  const FolderContent iskh01 = records_of(source / "bench/data/kiknet-iskh01");
  FolderContent with_old_outputs = aom006;
  with_old_outputs["amp3.csv"] = std::string(3'000'000, 'x') + "\r\n";
  with_old_outputs["vel.csv"] = std::string(2'000'000, 'y');
  FolderContent missing_ud = aom006;
  missing_ud.erase(std::string(kRecordFileNames[2]));

  const struct {
    const char* what;
    const FolderContent& folder;
    std::string answers;
  } cases[] = {
      {"no change", aom006, "0\n0\n0\n0\n0\nacc.csv\n\n"},
      {"polarity, filter, integration, stride", aom006,
       "1\n1\n0\n1\n1\n0.1 0.2 20 25\n1\n0\n1\nvel.csv\n\n"},
      {"double integration in a window", iskh01,
       "0\n1\n0.1 0.2 20 25\n2\n1\n10\n60\n1\ndis.csv\n\n"},
      {"differentiation, window before the start and past the end", aom006,
       "0\n0\n3\n1\n-5\n400\n4\nacc2.csv\n\n"},
      {"integration over longer old outputs", with_old_outputs,
       "0\n1\n0.1 0.2 20 25\n1\n1\n0\n5\nvel.csv\n\n"},
      {"name with blanks, last line without its end", iskh01,
       "0\n0\n1\n0\n0\nv e l.csv   \ndone"},
      {"waveform written over the spectrum file", aom006,
       "0\n0\n0\n0\n0\namp3.csv\n\n"},
      {"malformed answer", aom006, "0\nyes\n"},
      {"malformed corner", aom006, "0\n1\n0.1 0.2 abc 25\n"},
      {"answers end before the name", iskh01, "0\n0\n0\n0\n"},
      {"empty waveform file name", aom006, "0\n0\n0\n0\n0\n\n\n"},
      {"no answers at all", aom006, ""},
      {"letters in a record", synthetic_folder(200, "abc"),
       "0\n0\n0\n0\n0\nacc.csv\n\n"},
      {"more samples than the transform takes", synthetic_folder(32775),
       "0\n0\n0\n0\n0\nacc.csv\n\n"},
      {"a record file missing", missing_ud, "0\n0\n0\n0\n0\nacc.csv\n\n"},
  };
  RecordRunner runner;
  for (const auto& c : cases) {
    expect_same_as_smproc(c.what, c.folder, c.answers, runner);
  }
}

// ---- Whole batches ---------------------------------------------------------

BatchJob job_in(const fs::path& folder) {
  BatchJob job;
  job.label = folder.filename().string();
  job.source = folder;
  job.run_folder = folder;
  return job;
}

// A progress stream that sends the process a signal once `after` lines
// (finished runs) have been written to it.
class SignallingBuffer : public std::streambuf {
 public:
  SignallingBuffer(int signal, int after) : signal_(signal), after_(after) {}

 protected:
  int overflow(int c) override {
    if (c == '\n' && --after_ == 0) ::kill(::getpid(), signal_);
    return c;
  }

 private:
  int signal_;
  int after_;
};

TEST(InProcessBatchTest, AFailingRecordAmongGoodOnesFailsAloneAsWithSmproc) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  const std::string answers = "0\n1\n0.5 1 10 15\n1\n1\n0.2\n3\n1\nvel.csv\n\n";
  constexpr int kFolders = 50;
  std::vector<BatchJob> by_program, in_process;
  for (int i = 0; i < kFolders; ++i) {
    const soak::Case c = soak::make_case(soak::run_seed(7, i));
    FolderContent content;
    for (std::size_t k = 0; k < 3; ++k) {
      content[std::string(kRecordFileNames[k])] = c.records[k];
    }
    if (i == 20)
      content[std::string(kRecordFileNames[1])] = record_text(100, "1.5x");
    if (i == 31) content = synthetic_folder(33000);
    const std::string name = "f" + std::to_string(i);
    make_folder(d / "program" / name, content);
    make_folder(d / "in-process" / name, content);
    by_program.push_back(job_in(d / "program" / name));
    in_process.push_back(job_in(d / "in-process" / name));
  }

  BatchSettings settings;
  settings.smproc = SMPROC_BINARY;
  settings.answers = d / "answers";
  settings.answers_text = answers;
  write_file(settings.answers, answers);
  settings.jobs = 4;
  std::vector<FinishedRun> want(kFolders), got(kFolders);
  std::ostringstream progress_text;
  ProgressLine progress(progress_text, false);

  settings.on_run = [&want](std::size_t job, const FinishedRun& run) {
    want[job] = run;
  };
  const BatchResult expected = run_batch(by_program, settings, progress);
  settings.on_run = [&got](std::size_t job, const FinishedRun& run) {
    got[job] = run;  // each worker writes its own jobs' entries only
  };
  const BatchResult result =
      run_batch_in_process(in_process, settings, progress);

  EXPECT_EQ(result.signal, 0);
  int failed = 0;
  for (int i = 0; i < kFolders; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::string name = "f" + std::to_string(i);
    EXPECT_EQ(how_ended(got[k]), how_ended(want[k])) << name;
    EXPECT_EQ(got[k].out, want[k].out) << name;
    EXPECT_EQ(got[k].err, want[k].err) << name;
    EXPECT_EQ(result.outcomes[k].status, expected.outcomes[k].status) << name;
    EXPECT_EQ(result.outcomes[k].reason, expected.outcomes[k].reason) << name;
    EXPECT_EQ(result.outcomes[k].report, expected.outcomes[k].report) << name;
    EXPECT_EQ(folder_files(d / "in-process" / name),
              folder_files(d / "program" / name))
        << name;
    if (result.outcomes[k].status == RunStatus::kFailed) ++failed;
  }
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(result.outcomes[20].reason,
            "smproc failed and aborted; its report:");
  EXPECT_EQ(result.outcomes[20].report.at(1),
            "apparent state: unit 11 named qm_velardEW");
  EXPECT_EQ(result.outcomes[31].status, RunStatus::kFailed);
}

// With one smproc process per folder, the ends of runs (what on_run makes:
// the measures and page parts) are made on threads of their own, several at
// once, while the batch goes on. The first end waits for a second to begin
// beside it; made one at a time, it would wait in vain (20 s, then fail).
TEST(ProcessBatchTest, TheEndsOfSeveralRunsAreMadeAtOnce) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  const fs::path source = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";
  std::vector<BatchJob> jobs;
  for (int i = 0; i < 6; ++i) {
    const fs::path folder = d / ("f" + std::to_string(i));
    make_folder(folder, records_of(source));
    jobs.push_back(job_in(folder));
  }
  BatchSettings settings;
  settings.smproc = SMPROC_BINARY;
  settings.answers = d / "answers";
  write_file(settings.answers, "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n");
  settings.jobs = 3;
  std::mutex mutex;
  std::condition_variable arrived_changed;
  int arrived = 0;
  bool first_saw_second = false;
  std::vector<int> ends(jobs.size());
  settings.on_run = [&](std::size_t job, const FinishedRun&) {
    std::unique_lock lock(mutex);
    ++ends[job];
    const int me = ++arrived;
    if (me == 1) {
      first_saw_second = arrived_changed.wait_for(
          lock, std::chrono::seconds(20), [&] { return arrived >= 2; });
    } else if (me == 2) {
      arrived_changed.notify_all();
    }
  };
  std::ostringstream progress_text;
  ProgressLine progress(progress_text, false);
  const BatchResult result = run_batch(jobs, settings, progress);
  EXPECT_TRUE(first_saw_second);
  EXPECT_EQ(ends, std::vector<int>(jobs.size(), 1));
  for (const RunOutcome& o : result.outcomes) {
    EXPECT_EQ(o.status, RunStatus::kSucceeded) << o.reason;
  }
}

// Whether `text` is `whole`, or a beginning of it that ends with a line.
bool complete_or_clean_prefix(const std::string& text,
                              const std::string& whole) {
  if (text == whole) return true;
  return whole.starts_with(text) && (text.empty() || text.ends_with("\r\n"));
}

TEST(InProcessBatchTest, AnInterruptCutsAndClosesTheFilesOfTheRunsUnderWay) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  const fs::path source = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";
  const std::string answers = "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n";

  // What a complete run writes.
  make_folder(d / "reference", records_of(source));
  ChildSetup options;
  options.cwd = d / "reference";
  options.stdin_text = answers;
  ASSERT_EQ(run_child(SMPROC_BINARY, options).how_ended(), "exit 0");
  const std::string full_spectrum = read_file(d / "reference/amp3.csv");
  const std::string full_waveform = read_file(d / "reference/vel.csv");

  // The signals that stop a batch, the message a run under way ends with,
  // and how it is judged.
  const struct {
    int signal;
    const char* message;
    const char* reason;
  } cases[] = {
      {SIGINT, "Interrupt\r\n", "smproc was interrupted"},
      {SIGTERM, "Killed\r\n", "smproc was stopped by a termination request"},
      {SIGHUP, "Hangup\r\n", "smproc was stopped by a hangup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    constexpr int kFolders = 200;
    std::vector<BatchJob> jobs;
    for (int i = 0; i < kFolders; ++i) {
      const fs::path folder =
          d / std::to_string(c.signal) / ("f" + std::to_string(i));
      fs::create_directories(folder);
      // The records are only read: links keep the folders small.
      for (const std::string_view name : kRecordFileNames) {
        fs::create_hard_link(d / "reference" / name, folder / name);
      }
      jobs.push_back(job_in(folder));
    }
    BatchSettings settings;
    settings.answers_text = answers;
    settings.jobs = 4;
    std::mutex lock;
    std::vector<std::string> errors(kFolders);
    settings.on_run = [&](std::size_t job, const FinishedRun& run) {
      std::lock_guard guard(lock);
      errors[job] = run.err;
    };
    SignallingBuffer interrupt_after_first(c.signal, 1);
    std::ostream progress_stream(&interrupt_after_first);
    ProgressLine progress(progress_stream, false);
    const BatchResult result = run_batch_in_process(jobs, settings, progress);

    EXPECT_EQ(result.signal, c.signal);
    std::map<RunStatus, int> counts;
    for (int i = 0; i < kFolders; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const fs::path folder = jobs[k].run_folder;
      const RunOutcome& o = result.outcomes[k];
      ++counts[o.status];
      ASSERT_NE(o.status, RunStatus::kFailed) << i << ": " << o.reason;
      for (const auto& [name, whole] :
           {std::pair{"amp3.csv", full_spectrum}, {"vel.csv", full_waveform}}) {
        if (!fs::exists(folder / name)) continue;
        EXPECT_TRUE(complete_or_clean_prefix(read_file(folder / name), whole))
            << folder / name;
      }
      if (o.status == RunStatus::kSucceeded) {
        EXPECT_EQ(read_file(folder / "vel.csv"), full_waveform) << i;
      }
      if (o.status == RunStatus::kInterrupted) {
        EXPECT_EQ(errors[k], c.message) << i;
        if (c.reason != nullptr) {
          EXPECT_EQ(o.reason, c.reason) << i;
        }
      }
      if (o.status == RunStatus::kNotRun) {
        EXPECT_FALSE(fs::exists(folder / "amp3.csv")) << i;
      }
    }
    EXPECT_GE(counts[RunStatus::kSucceeded], 1);
    EXPECT_GE(counts[RunStatus::kNotRun], kFolders / 2);
  }
}

}  // namespace
}  // namespace smproc::tools
