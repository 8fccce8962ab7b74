// smbatch --auto-corners: every record judged on its own merits before the
// batch runs (tools/quality). Each job that can run gets its own answer
// script (the batch's with the record's corners) and quality.json, both
// written into its run folder before its run; a folder that cannot be
// judged fails without a run and says why.
#ifndef SMPROC_TOOLS_BATCH_AUTO_CORNERS_H_
#define SMPROC_TOOLS_BATCH_AUTO_CORNERS_H_

#include <array>
#include <string>
#include <vector>

#include "batch/batch_job.h"
#include "quality/corner_script.h"

namespace smproc::tools {

// What the judgement of one job came to (empty qa and corners for a job
// that was not judged).
struct JobCorners {
  bool judged = false;
  std::array<double, 4> corners{};  // Hz
  std::string qa;                   // "" when the record passes
};

// Judges the jobs on up to `threads` threads at a time and fills in their
// own answers and files.
std::vector<JobCorners> judge_jobs(std::vector<BatchJob>& jobs,
                                   const quality::CornerScript& batch_answers,
                                   int threads);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_AUTO_CORNERS_H_
