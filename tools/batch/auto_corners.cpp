/*
 * Judges every job's record folder before the batch runs, sharing the jobs among threads that each
 * claim the next index from one atomic counter. A judged job gets its own answer script and a
 * quality file queued for its run folder. A job that had already failed is skipped, and a
 * judgement error or exception turns its prepared outcome into a failure.
 */
#include "batch/auto_corners.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "quality/folder_judgement.h"
#include "quality/quality_file.h"

namespace smproc::tools {
namespace {

JobCorners judge_one(BatchJob& job,
                     const quality::CornerScript& batch_answers) {
  JobCorners out;
  if (job.prepared.status != RunStatus::kSucceeded) return out;
  quality::FolderJudgement j;
  std::string err;
  if (!quality::judge_folder(job.source, batch_answers, &j, &err)) {
    job.prepared = failed_run("not run: automatic corners: " + err);
    return out;
  }
  job.own_answers =
      JobAnswers{std::string(quality::kRecordAnswersFile), j.answers};
  job.files_before_run.push_back(
      {std::string(quality::kQualityFile), j.quality_json});
  out.judged = true;
  out.corners = j.corners;
  out.qa = j.qa;
  return out;
}

}  // namespace

std::vector<JobCorners> judge_jobs(std::vector<BatchJob>& jobs,
                                   const quality::CornerScript& batch_answers,
                                   int threads) {
  std::vector<JobCorners> out(jobs.size());
  if (jobs.empty()) return out;
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    // Fetch-and-increment hands out each index once, so each out[i] and jobs[i] is written by one
    // thread only.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        out[i] = judge_one(jobs[i], batch_answers);
      } catch (const std::exception& e) {
        // Out of memory: this folder fails, the batch goes on.
        jobs[i].prepared =
            failed_run(std::string("not run: automatic corners: ") + e.what());
      }
    }
  };
  // Between one thread and one per job, the calling thread included: threads 8 with 3 jobs gives
  // 3, and threads 0 gives 1.
  const std::size_t count = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(threads, 1)), 1, jobs.size());
  std::vector<std::jthread> pool;
  for (std::size_t t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  return out;
}

}  // namespace smproc::tools
