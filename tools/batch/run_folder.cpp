#include "batch/run_folder.h"

#include <array>
#include <system_error>
#include <vector>

#include "common/file_text.h"
#include "common/output_file.h"
#include "common/record_description.h"
#include "layout/record_files.h"

namespace smproc::tools {

namespace fs = std::filesystem;

namespace {

// True when both paths name one existing file or folder (same device and
// inode), however they are spelled or linked.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

bool write_job_files(const BatchJob& job, RunOutcome* error) {
  std::vector<OutputFile> files;
  if (job.own_answers) {
    files.push_back(
        {job.run_folder / job.own_answers->file, job.own_answers->text});
  }
  for (const OutputFile& f : job.files_before_run) {
    files.push_back({job.run_folder / f.path, f.bytes});
  }
  if (files.empty()) return true;
  std::string err;
  if (write_output_files(files, &err)) return true;
  *error = failed_run(err);
  return false;
}

// The files a record folder may hold beside its record files: the record's
// description and its full-rate copy, which the measures and the report
// read.
constexpr std::array<std::string_view, 2> kRecordCompanions = {
    kRecordDescriptionFile, kFullRateFile};

// The record files, and the companions the folder holds.
std::vector<std::string_view> files_to_copy(const fs::path& source) {
  std::vector<std::string_view> names(kRecordFileNames.begin(),
                                      kRecordFileNames.end());
  for (std::string_view name : kRecordCompanions) {
    std::error_code ec;
    if (fs::is_regular_file(source / name, ec)) names.push_back(name);
  }
  return names;
}

bool copy_record_files(const BatchJob& job, RunOutcome* error) {
  if (job.run_folder == job.source) return true;
  std::error_code ec;
  fs::create_directories(job.run_folder, ec);
  std::string err;
  for (std::string_view name : files_to_copy(job.source)) {
    if (ec || !err.empty()) break;
    const fs::path copy = job.run_folder / name;
    // A record file linked into the run folder is the record itself:
    // copying it over itself would destroy it.
    if (same_file(job.source / name, copy)) continue;
    // The copy replaces an old one only when complete, and is the user's
    // own to write whatever the source's permissions.
    std::string bytes;
    if (!read_file_text(job.source / name, &bytes, &err)) break;
    write_output_file(copy, bytes, &err);
  }
  if (ec) err = ec.message();
  if (!err.empty()) {
    *error = failed_run("cannot copy the record files to " +
                        job.run_folder.string() + ": " + err);
  }
  return err.empty();
}

}  // namespace

bool prepare_run_folder(const BatchJob& job, RunOutcome* error) {
  return copy_record_files(job, error) && write_job_files(job, error);
}

void keep_batch_answers(std::vector<BatchJob>& jobs,
                        const BatchSettings& settings) {
  for (BatchJob& job : jobs) {
    if (!job.batch_folder || job.own_answers) continue;
    job.files_before_run.push_back(
        {std::string(kRecordAnswersFile), settings.answers_text});
  }
}

const std::string& answers_text_of(const BatchJob& job,
                                   const BatchSettings& settings) {
  return job.own_answers ? job.own_answers->text : settings.answers_text;
}

fs::path answers_file_of(const BatchJob& job, const BatchSettings& settings) {
  return job.own_answers ? job.run_folder / job.own_answers->file
                         : settings.answers;
}

bool is_source_folder(const BatchJob& job) {
  return job.run_folder == job.source || same_file(job.run_folder, job.source);
}

}  // namespace smproc::tools
