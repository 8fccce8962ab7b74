/*
 * Prepares and checks folders for runs of the program under faults. clean_run runs it once on
 * fresh records and keeps its standard output and output files. A FaultFolder, built from that
 * result, holds the same records next to stale output files longer than the clean ones. After a
 * faulty run, the expect_ checks compare the folder with the clean run. Each output file must be
 * left untouched, cut at a line end, or complete. record_text is deterministic, so both folders
 * get byte-identical records.
 */
#include "support/fault_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {

namespace fs = std::filesystem;

// The text depends only on its arguments. With 7 samples, values 0 to 4 share the first line,
// separated by spaces, and values 5 and 6 the second. Component 0 at i = 0 gives "0.000". Each
// component shifts the phase by 1 and the offset by 5 per component.
std::string record_text(int samples, int component) {
  std::string text = "header of a test record\nsecond header line\n";
  char value[32];
  for (int i = 0; i < samples; ++i) {
    std::snprintf(value, sizeof value, "%.3f",
                  100.0 * std::sin(0.07 * i + component) + 5.0 * component);
    text += value;
    text += (i % 5 == 4 || i + 1 == samples) ? "\n" : " ";
  }
  return text;
}

ChildSetup program_setup(const fs::path& dir, const std::string& answers) {
  ChildSetup setup;
  setup.argv = {smproc_binary()};
  setup.cwd = dir;
  setup.stdin_text = answers;
  return setup;
}

CleanRun clean_run(int samples, const std::string& answers) {
  ScratchDir dir;
  // A fresh folder, so no earlier output can show up in the result.
  for (int i = 0; i < 3; ++i) {
    write_file(dir.path() / kRecordNames[i], record_text(samples, i));
  }
  const ChildResult result = run_child(program_setup(dir.path(), answers));
  // EXPECT rather than ASSERT: the run is still returned, with its standard error in the message.
  EXPECT_EQ(result.how_ended(), "exit 0") << result.err;
  CleanRun clean;
  clean.out = result.out;
  for (const char* name : kOutputNames) {
    clean.files[name] = read_file(dir.path() / name);
  }
  return clean;
}

FaultFolder::FaultFolder(int samples, const CleanRun& clean) {
  for (int i = 0; i < 3; ++i) {
    records_[i] = record_text(samples, i);
    write_file(dir_.path() / kRecordNames[i], records_[i]);
  }
  for (const char* name : kOutputNames) {
    std::string old;
    // The old content ends up more than 1000 bytes longer than the clean output. A write that does
    // not truncate therefore leaves a visible old tail. expect_sound_leftovers relies on this when
    // it takes the substr of the old content.
    while (old.size() <= clean.files.at(name).size() + 1000) {
      old += "a line of an earlier run's file, longer than this run's\r\n";
    }
    old_[name] = old;
    write_file(dir_.path() / name, old);
  }
}

namespace {

// Splits only on CR LF, so a lone LF stays inside a line. crlf stays true only when every line,
// including the last, ends in CR LF. Empty text gives no lines and crlf true. For example,
// "a\r\nb" gives {"a", "b"} with crlf false.
std::vector<std::string> split_lines(const std::string& text, bool& crlf) {
  std::vector<std::string> lines;
  crlf = true;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      crlf = false;
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

bool is_failure_report(const std::string& err) {
  bool crlf = false;
  const std::vector<std::string> lines = split_lines(err, crlf);
  // Three lines when there is no "last format:" line, four when there is one.
  if (!crlf || lines.size() < 3 || lines.size() > 4) return false;
  if (lines[0].find(": ") == std::string::npos) return false;
  if (!lines[1].starts_with("apparent state: unit ")) return false;
  if (lines.size() == 4 && !lines[2].starts_with("last format: ")) {
    return false;
  }
  return lines.back().starts_with("lately ") &&
         lines.back().ends_with(" sequential formatted external IO");
}

bool is_line_prefix(const std::string& text, const std::string& whole) {
  // For example, with whole "x\r\ny\r\n", the text "x\r\n" passes but "x\r" does not.
  return whole.starts_with(text) && (text.empty() || text.ends_with("\r\n"));
}

void expect_sound_leftovers(const FaultFolder& folder, const CleanRun& clean,
                            const ChildResult& result, const std::string& what,
                            const std::string& uncut) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_file(folder.path() / kRecordNames[i]), folder.record(i))
        << what << ": " << kRecordNames[i] << " changed";
  }
  for (const char* name : kOutputNames) {
    const std::string now = read_file(folder.path() / name);
    // Output the run never touched is accepted first.
    if (now == folder.old_output(name)) continue;
    const std::string& whole = clean.files.at(name);
    // The new output written over the start of the old, with the old content from the new output's
    // length onward left behind.
    if (name == uncut &&
        now == whole + folder.old_output(name).substr(whole.size())) {
      continue;
    }
    EXPECT_TRUE(is_line_prefix(now, clean.files.at(name)))
        << what << ": " << name << " is neither its old content nor a clean "
        << "prefix of the new one (" << now.size() << " bytes, old "
        << folder.old_output(name).size() << ", new "
        << clean.files.at(name).size() << ")";
  }
  // Standard output is held to the same line-prefix rule, so empty output passes.
  EXPECT_TRUE(is_line_prefix(result.out, clean.out))
      << what << ": standard output is not a prefix of the clean run's";
}

void expect_one_runs_output(const FaultFolder& folder, const CleanRun& a,
                            const CleanRun& b, const std::string& what) {
  for (const char* name : kOutputNames) {
    const std::string now = read_file(folder.path() / name);
    // Each file is checked on its own, so one file from each run passes.
    EXPECT_TRUE(now == a.files.at(name) || now == b.files.at(name))
        << what << ": " << name << " (" << now.size()
        << " bytes) is neither run's output";
  }
}

void expect_clean_result(const FaultFolder& folder, const CleanRun& clean,
                         const ChildResult& result, const std::string& what) {
  // A clean run writes nothing on standard error.
  EXPECT_EQ(result.err, "") << what;
  EXPECT_EQ(result.out, clean.out) << what;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_file(folder.path() / kRecordNames[i]), folder.record(i))
        << what << ": " << kRecordNames[i] << " changed";
  }
  for (const char* name : kOutputNames) {
    EXPECT_TRUE(read_file(folder.path() / name) == clean.files.at(name))
        << what << ": " << name << " differs from the clean run's";
  }
}

}  // namespace smproc::testing
