// smbatch's closing summary of the runs and of the judged records.
#include "batch/batch_summary.h"

#include <map>
#include <string>
#include <string_view>

#include "batch/progress_line.h"

namespace smproc::tools {
namespace {

// The heading is printed only before the first matching job, so nothing is printed when none
// match. Outcomes are indexed alongside jobs.
void print_entries(const std::vector<BatchJob>& jobs, const BatchResult& result,
                   bool (*wanted)(RunStatus), std::string_view heading,
                   std::ostream& out) {
  bool any = false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RunOutcome& o = result.outcomes[i];
    if (!wanted(o.status)) continue;
    if (!any) out << heading << ":\n";
    any = true;
    out << "  " << jobs[i].label << ": " << o.reason << '\n';
    // Only failed runs list the lines smproc wrote.
    if (o.status == RunStatus::kFailed) {
      for (const std::string& line : o.report) out << "      " << line << '\n';
    }
  }
}

}  // namespace

void print_summary(const std::vector<BatchJob>& jobs, const BatchResult& result,
                   std::ostream& out) {
  // A status with no runs reads as 0, since the map's operator[] inserts a zero count.
  std::map<RunStatus, int> counts;
  for (const RunOutcome& o : result.outcomes) ++counts[o.status];
  // With one job the count reads "1 folder".
  out << "smbatch: " << (result.signal ? "interrupted; " : "") << jobs.size()
      << (jobs.size() == 1 ? " folder, " : " folders, ")
      << counts[RunStatus::kSucceeded] << " succeeded, "
      << counts[RunStatus::kFailed] << " failed";
  // Interrupted and not-run counts appear only when a signal ended the batch.
  if (result.signal) {
    out << ", " << counts[RunStatus::kInterrupted] << " interrupted, "
        << counts[RunStatus::kNotRun] << " not run";
  }
  out << ", " << format_elapsed(result.elapsed_seconds) << " elapsed\n";
  print_entries(
      jobs, result, [](RunStatus s) { return s == RunStatus::kFailed; },
      "failed", out);
  print_entries(
      jobs, result,
      [](RunStatus s) {
        // A run that was interrupted and one that never started are both listed as not finished.
        return s == RunStatus::kInterrupted || s == RunStatus::kNotRun;
      },
      "not finished", out);
}

void print_corners(const std::vector<BatchJob>& jobs,
                   const std::vector<JobCorners>& corners, std::ostream& out) {
  int judged = 0;
  int flagged = 0;
  std::string lines;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // Corners are indexed alongside jobs. An unjudged record is skipped, and a judged record with
    // no flags passes.
    if (!corners[i].judged) continue;
    ++judged;
    if (corners[i].qa.empty()) continue;
    ++flagged;
    // Flagged lines are gathered first so that they follow the counts line.
    lines += "  " + jobs[i].label + ": " + corners[i].qa + '\n';
  }
  out << "auto-corners: " << judged
      << (judged == 1 ? " record judged, " : " records judged, ") << flagged
      << " flagged\n"
      << lines;
}

}  // namespace smproc::tools
