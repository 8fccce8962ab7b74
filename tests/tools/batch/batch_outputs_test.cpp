// The outputs smbatch makes beyond its runs' files (measures, flatfile,
// report page): made on the runs' threads and written in the folders'
// order, the same however the runs go, with what waits for a slow folder
// bounded by the batch's window.
#include "batch/batch_outputs.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/in_process_runner.h"
#include "layout/record_files.h"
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

const fs::path kExample = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";

// A folder holding copies of the example's record files (not links: the
// scratch folder's clean-up changes the files' permissions).
void copy_record(const fs::path& folder) {
  fs::create_directories(folder);
  for (const std::string_view name : kRecordFileNames) {
    fs::copy_file(kExample / name, folder / name);
  }
}

// A slow first folder: a folder starts only once every folder `window`
// places before it has ended (so what waits to be written in order stays
// bounded), in both kinds of batch; every outcome is handed over once, on
// the batch's own thread.
TEST(BatchOutputsTest, AWindowHoldsLaterRunsBehindASlowFirstOne) {
  ScratchDir scratch;
  constexpr std::size_t kFolders = 12;
  constexpr std::size_t kWindow = 3;
  const std::string answers = "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n";
  write_file(scratch.path() / "answers", answers);
  for (const bool process : {false, true}) {
    SCOPED_TRACE(process ? "one smproc per folder" : "in this process");
    std::vector<BatchJob> jobs;
    for (std::size_t i = 0; i < kFolders; ++i) {
      BatchJob job;
      job.label = process ? "process-" : "thread-";
      job.label += std::to_string(i);
      job.source = job.run_folder = scratch.path() / job.label;
      copy_record(job.source);
      jobs.push_back(std::move(job));
    }
    BatchSettings settings;
    settings.smproc = SMPROC_BINARY;
    settings.answers = scratch.path() / "answers";
    settings.answers_text = answers;
    settings.jobs = 4;
    settings.window = kWindow;
    std::array<std::atomic<bool>, kFolders> ended{};
    std::atomic<int> too_early{0};
    settings.on_run = [&](std::size_t k, const FinishedRun&) {
      for (std::size_t j = 0; j + kWindow <= k; ++j) {
        if (!ended[j]) ++too_early;
      }
      if (k == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ended[k] = true;
    };
    std::vector<int> told(kFolders);
    const std::thread::id batch_thread = std::this_thread::get_id();
    int elsewhere = 0;
    settings.on_outcome = [&](std::size_t k, const RunOutcome&) {
      ++told[k];
      if (std::this_thread::get_id() != batch_thread) ++elsewhere;
    };
    std::ostringstream progress_text;
    ProgressLine progress(progress_text, false);
    const BatchResult result =
        process ? run_batch(jobs, settings, progress)
                : run_batch_in_process(jobs, settings, progress);
    EXPECT_EQ(too_early.load(), 0);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(told, std::vector<int>(kFolders, 1));
    for (const RunOutcome& o : result.outcomes) {
      EXPECT_EQ(o.status, RunStatus::kSucceeded) << o.reason;
    }
  }
}

// The page and the flatfile hold the folders in the order named, failed
// ones among them, and come out byte for byte the same with one run at a
// time, several, or one smproc process per folder.
TEST(BatchOutputsTest, ThePageAndFlatfileDoNotDependOnHowTheRunsGo) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  const std::vector<std::string> folders = {"east", "bad", "alpha", "missing",
                                            "north"};
  for (const char* f : {"east", "alpha", "north"}) copy_record(d / f);
  fs::create_directories(d / "bad");
  for (const std::string_view name : kRecordFileNames) {
    std::string text = read_file(kExample / name);
    if (name == kRecordFileNames[1])
      text.replace(text.find('\n', 300), 1, "\n x\n");
    write_file(d / "bad" / name, text);
  }
  fs::create_directories(d / "missing");

  std::vector<std::string> pages, flatfiles;
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"-j", "1"},
        {"-j", "4"},
        {"--process", "-j", "3"}}) {
    ChildSetup o;
    o.cwd = d;
    o.argv = {"--answers",  (kExample / "answers/velocity.txt").string(),
              "--flatfile", "flat.csv",
              "--report",   "page.html"};
    o.argv.insert(o.argv.end(), how.begin(), how.end());
    o.argv.insert(o.argv.end(), folders.begin(), folders.end());
    const ChildResult r = run_child(SMBATCH_BINARY, o);
    EXPECT_EQ(r.how_ended(), "exit 1") << how[0] << '\n' << r.err;
    pages.push_back(read_file(d / "page.html"));
    flatfiles.push_back(read_file(d / "flat.csv"));
  }
  EXPECT_EQ(pages[1], pages[0]);
  EXPECT_EQ(pages[2], pages[0]);
  EXPECT_EQ(flatfiles[1], flatfiles[0]);
  EXPECT_EQ(flatfiles[2], flatfiles[0]);

  const std::string& page = pages[0];
  EXPECT_NE(page.find("5 records, 2 failed."), std::string::npos);
  std::size_t row = 0, section = 0;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string id = "r" + std::to_string(i + 1);
    const std::size_t r =
        page.find("<a href=\"#" + id + "\">" + folders[i] + "</a>", row);
    const std::size_t s = page.find("<section id=\"" + id + "\">", section);
    ASSERT_NE(r, std::string::npos) << folders[i];
    ASSERT_NE(s, std::string::npos) << folders[i];
    EXPECT_LT(r, page.find("</table>"));
    EXPECT_GT(s, page.find("</table>"));
    row = r;
    section = s;
  }
  std::istringstream rows(flatfiles[0]);
  std::vector<std::string> ids;
  for (std::string line; std::getline(rows, line);) {
    ids.push_back(line.substr(0, line.find(',')));
  }
  EXPECT_EQ(ids,
            (std::vector<std::string>{"Record ID", "east", "alpha", "north"}));
}

// The measures files are written while the workers go on: a folder whose
// files cannot be written (a folder stands where husid.csv goes) gets none
// of them, counts as not measured and has no flatfile row; its page part
// shows the measures the page takes itself, the same as its copies'.
TEST(BatchOutputsTest, AFolderWhoseMeasuresCannotBeWrittenIsNotMeasured) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  for (const char* f : {"a", "locked", "b"}) copy_record(d / f);
  fs::create_directories(d / "locked" / "husid.csv");
  ChildSetup o;
  o.cwd = d;
  o.argv = {"--answers",  (kExample / "answers/velocity.txt").string(),
            "--flatfile", "flat.csv",
            "--report",   "page.html",
            "-j",         "3",
            "a",          "locked",
            "b"};
  const ChildResult r = run_child(SMBATCH_BINARY, o);
  EXPECT_EQ(r.how_ended(), "exit 1") << r.out << r.err;
  EXPECT_NE(r.out.find("metrics: 2 folders measured"), std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("metrics failed:\n  locked: cannot write " +
                 (d / "locked" / "husid.csv").string() + ": it is a folder\n"),
      std::string::npos)
      << r.out;
  for (const char* file : {"metrics.csv", "spectra.csv"}) {
    EXPECT_TRUE(fs::exists(d / "a" / file));
    EXPECT_FALSE(fs::exists(d / "locked" / file));
  }
  std::istringstream rows(read_file(d / "flat.csv"));
  std::vector<std::string> ids;
  for (std::string line; std::getline(rows, line);) {
    ids.push_back(line.substr(0, line.find(',')));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"Record ID", "a", "b"}));

  // The table's rows of the three copies differ only in name and anchor.
  const std::string page = read_file(d / "page.html");
  EXPECT_NE(page.find("3 records, 0 failed."), std::string::npos);
  const auto row_of = [&](const std::string& name, const std::string& id) {
    const std::size_t at =
        page.find("<a href=\"#" + id + "\">" + name + "</a></td>");
    EXPECT_NE(at, std::string::npos) << name;
    const std::size_t cells = page.find("</td>", at + 1) + 5;
    return page.substr(cells, page.find("</tr>", at) - cells);
  };
  const std::string a = row_of("a", "r1");
  EXPECT_NE(a.find("class=\"number\""), std::string::npos) << a;
  EXPECT_EQ(row_of("locked", "r2"), a);
  EXPECT_EQ(row_of("b", "r3"), a);
}

}  // namespace
}  // namespace smproc::tools
