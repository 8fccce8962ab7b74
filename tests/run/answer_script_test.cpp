// The answers of a script: read alone (what the tools use) and as a whole run
// on a record reads them (the run's summary), for every spelling a run takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>

#include "layout/record_files.h"
#include "run/processing_run.h"
#include "run/run_state_allocation.h"
#include "support/child_process.h"
#include "text/reading/byte_source.h"
#include "text/writing/byte_sink.h"

namespace smproc {
namespace {

using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// A folder with three short records (400 samples, 4 s).
class ShortRecordFolder {
 public:
  // Each record is 400 samples of sin(0.05 i), five to a line after two header lines, and all
  // three components get the same text.
  ShortRecordFolder() {
    std::string text = "header one\nheader two\n";
    for (int i = 0; i < 400; ++i) {
      text += std::to_string(std::sin(0.05 * i)) + (i % 5 == 4 ? "\n" : " ");
    }
    for (std::string_view name : kRecordFileNames) {
      write_file(dir_.path() / name, text);
    }
  }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Runs `script` on the records; the console output in *out.
  RunSummary run(const std::string& script) {
    // The folder is opened as a directory descriptor and handed to the text layer. The run then
    // reads the records and writes its files in this folder, where the later read of vel.csv finds
    // them.
    const int fd = ::open(path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    MemorySource in(script);
    StringSink out, err;
    const RunStatePtr state = allocate_run_state();
    RunSummary summary;
    {
      TextLayer io(in, out, err, {fd, nullptr});
      summary = run_processing(io, *state);
    }
    ::close(fd);
    return summary;
  }

 private:
  ScratchDir dir_;
};

// std::to_string prints six decimals, so 0.1 reads 0.100000; corners and window appear only when
// the answers hold them.
std::string describe(const RunAnswers& a) {
  std::string s = "reversed";
  for (bool r : a.reversed) s += r ? " 1" : " 0";
  if (a.corners) {
    s += " corners " + std::to_string(a.corners->fl1) + " " +
         std::to_string(a.corners->fl2) + " " + std::to_string(a.corners->fh1) +
         " " + std::to_string(a.corners->fh2);
  }
  s += " operation " + std::to_string(a.operation);
  if (a.window) {
    s += " window " + std::to_string(a.window->start) + " " +
         std::to_string(a.window->duration);
  }
  // Brackets around the name show its leading blanks and where it was cut.
  return s + " stride " + std::to_string(a.stride) + " name [" + a.output_name +
         "]";
}

// Each script is parsed alone and also run on fresh records, and both must give the same plan. A
// skip answer of n yields stride n + 1, so 1 gives 2 and 3 gives 4. 2*20 fills fH1 and fH2,
// leaving 25 over, and a null value or a slash keeps the default 0.
TEST(AnswerScriptTest, EverySpellingARunTakesGivesTheSamePlanReadAlone) {
  const std::string plain = "0\n1\n0.1 0.2 20 25\n1\n1\n0.5\n2\n1\nvel.csv\n\n";
  const struct {
    const char* what;
    std::string script;
    std::string plan;
  } cases[] = {
      {"plain", plain,
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 25.000000 "
       "operation 1 window 0.500000 2.000000 stride 2 name [vel.csv]"},
      {"D and E exponents",
       "0\n1\n0.1D0 2.0d-1 2E1 0.25e+2\n1\n1\n5D-1\n2\n1\nvel.csv\n\n",
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 25.000000 "
       "operation 1 window 0.500000 2.000000 stride 2 name [vel.csv]"},
      {"exponent without a letter", "0\n1\n1.0-1 0.2 20 25\n1\n0\n0\nv.csv\n\n",
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 25.000000 "
       "operation 1 stride 1 name [v.csv]"},
      {"a repeat count", "0\n1\n0.1 0.2 2*20 25\n1\n0\n0\nv.csv\n\n",
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 20.000000 "
       "operation 1 stride 1 name [v.csv]"},
      {"commas", "0,\n1,\n0.1,0.2,20,25\n1,9\n0\n0\nv.csv\n\n",
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 25.000000 "
       "operation 1 stride 1 name [v.csv]"},
      {"a null value and a slash keep the answer", ",\n/\n2\n0\n0\nd.csv\n\n",
       "reversed 0 0 0 operation 2 stride 1 name [d.csv]"},
      {"blank lines and CR LF",
       "\r\n\r\n1\r\n1\r\n0\r\n1\r\n\r\n0\r\n\r\n3\r\n1\r\n1.5\r\n2\r\n3\r\n"
       "  out file.csv  \r\n\r\n",
       "reversed 1 0 1 operation 3 window 1.500000 2.000000 stride 4 "
       "name [  out file.csv]"},
      {"corners on several lines, more values than asked",
       "0 7\n1 1\n0.1\n0.2\n\n20\n25 99\n2 5\n0\n0\ndis.csv\n\n",
       "reversed 0 0 0 corners 0.100000 0.200000 20.000000 25.000000 "
       "operation 2 stride 1 name [dis.csv]"},
      {"a name cut to 30 characters",
       "0\n0\n0\n0\n0\nabcdefghijklmnopqrstuvwxyz0123456789\n\n",
       "reversed 0 0 0 operation 0 stride 1 "
       "name [abcdefghijklmnopqrstuvwxyz0123]"},
  };
  for (const auto& c : cases) {
    // read_answer_script gives std::nullopt for a script it refuses, so ASSERT_TRUE stops the test
    // before *alone is read.
    const std::optional<RunAnswers> alone = read_answer_script(c.script);
    ASSERT_TRUE(alone) << c.what;
    EXPECT_EQ(describe(*alone), c.plan) << c.what;
    ShortRecordFolder folder;
    const RunSummary run = folder.run(c.script);
    EXPECT_EQ(run.end, RunEnd::kFinished) << c.what;
    EXPECT_EQ(describe(run.answers), c.plan) << c.what;
  }
  // The plain and the exponent spellings make the same file.
  ShortRecordFolder a, b;
  a.run(plain);
  b.run(cases[1].script);
  EXPECT_EQ(read_file(a.path() / "vel.csv"), read_file(b.path() / "vel.csv"));
}

// Every script the reader refuses also ends a run with kFailed, whether through a check, a bad
// number or the end of input.
TEST(AnswerScriptTest, AScriptARunRefusesGivesNoPlan) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"corners out of order", "0\n1\n0.2 0.1 20 25\n1\n0\n0\nv.csv\n\n"},
      {"a negative window", "0\n0\n1\n1\n0.5\n-1\n0\nv.csv\n\n"},
      {"letters for a number", "0\n0\nx\n0\n0\nv.csv\n\n"},
      {"a name that would replace a record", "0\n0\n0\n0\n0\nqm_velardNS\n\n"},
      {"the script ends before the name", "0\n0\n1\n0\n0\n"},
      {"an empty script", ""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(read_answer_script(c.script)) << c.what;
    ShortRecordFolder folder;
    EXPECT_EQ(folder.run(c.script).end, RunEnd::kFailed) << c.what;
  }
}

TEST(RunSummaryTest, SaysHowTheRunEndedAndItsCounts) {
  ShortRecordFolder folder;
  // The answers are: no polarity change, no band-pass, operation 0, a window from 1 s lasting 2 s,
  // skip 0, then the name.
  const RunSummary done = folder.run("0\n0\n0\n1\n1\n2\n0\nv.csv\n\n");
  EXPECT_EQ(done.end, RunEnd::kFinished);
  EXPECT_EQ(done.nf, 512);  // the power of two above 400 samples
  EXPECT_EQ(done.nt, 201);  // 2 s at 100 Hz, both ends counted

  // More samples than a transform takes: a stop before any question.
  std::string text = "h1\nh2\n";
  // Only the UD file grows past the limit. The run still reports its count, 32770, and nf stays 0
  // because no transform size is set.
  for (int i = 0; i < 32770; ++i) text += i % 5 == 4 ? "1\n" : "1 ";
  write_file(folder.path() / kRecordFileNames[2], text);
  const RunSummary too_long = folder.run("0\n0\n0\n0\n0\nv.csv\n\n");
  EXPECT_EQ(too_long.end, RunEnd::kTooLong);
  EXPECT_EQ(too_long.nt, 32770);
  EXPECT_EQ(too_long.nf, 0);
}

}  // namespace
}  // namespace smproc
