// A folder prepared for runs under faults: three record files, output files
// left by an earlier, longer run, and the outputs a clean run produces, to
// which every file a faulty run leaves is compared.
#ifndef SMPROC_TESTS_SUPPORT_FAULT_FIXTURE_H_
#define SMPROC_TESTS_SUPPORT_FAULT_FIXTURE_H_

#include <filesystem>
#include <map>
#include <string>

#include "support/child_process.h"

namespace smproc::testing {

inline constexpr const char* kRecordNames[] = {"qm_velardNS", "qm_velardEW",
                                               "qm_velardUD"};
inline constexpr const char* kOutputNames[] = {"amp3.csv", "wave.csv"};

// Answers for a run with a band-pass filter and one integration, writing
// "wave.csv".
inline constexpr const char* kBandPassAnswers =
    "0\n1\n0.1 0.2 20 25\n1\n0\n0\nwave.csv\n\n";
// Answers for a run without filter or operator, also writing "wave.csv".
inline constexpr const char* kPlainAnswers = "0\n0\n0\n0\n0\nwave.csv\n\n";

// A record file of `samples` values (five to a line, two header lines);
// each component gets its own wave.
std::string record_text(int samples, int component);

// What a clean run writes.
struct CleanRun {
  std::string out;                           // standard output
  std::map<std::string, std::string> files;  // output file name -> bytes
};

class FaultFolder {
 public:
  // Writes the records and, for each output file, old content longer than
  // what the run writes. `clean` is what a clean run writes there.
  FaultFolder(int samples, const CleanRun& clean);
  const std::filesystem::path& path() const { return dir_.path(); }
  const std::string& record(int i) const { return records_[i]; }
  const std::string& old_output(const std::string& name) const {
    return old_.at(name);
  }

 private:
  ScratchDir dir_;
  std::string records_[3];
  std::map<std::string, std::string> old_;
};

// Runs the program on fresh records of `samples` values with `answers` and
// returns what it wrote; the run must end with status 0.
CleanRun clean_run(int samples, const std::string& answers);

// A setup that runs the program in `dir` with `answers` on standard input.
ChildSetup program_setup(const std::filesystem::path& dir,
                         const std::string& answers);

// True when `err` is a failure report: three or four lines ending in CR LF,
// "context: reason", "apparent state: unit ...", an optional "last format:"
// line and "lately ...".
bool is_failure_report(const std::string& err);

// True when `text` is `whole` cut after one of its line ends (or empty).
bool is_line_prefix(const std::string& text, const std::string& whole);

// Checks what a run that did not end normally leaves: record files
// unchanged; each output file either its old content (never written) or
// the clean run's output cut after a line end; standard output likewise a
// line prefix. `what` labels the failures. The output file named `uncut`
// (one whose cut was reported as failed) may instead hold the new output
// followed by the rest of the old.
void expect_sound_leftovers(const FaultFolder& folder, const CleanRun& clean,
                            const ChildResult& result, const std::string& what,
                            const std::string& uncut = "");

// Checks what two runs in one folder leave: each output file holds the
// complete output of one of them.
void expect_one_runs_output(const FaultFolder& folder, const CleanRun& a,
                            const CleanRun& b, const std::string& what);

// Checks a run that ended with status 0: every file as in the clean run.
void expect_clean_result(const FaultFolder& folder, const CleanRun& clean,
                         const ChildResult& result, const std::string& what);

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_FAULT_FIXTURE_H_
