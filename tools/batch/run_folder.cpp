#include "batch/run_folder.h"

#include <system_error>

#include "layout/record_files.h"

namespace smproc::tools {

namespace fs = std::filesystem;

namespace {

bool write_job_files(const BatchJob& job, Outcome* error) {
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

bool copy_record_files(const BatchJob& job, Outcome* error) {
  if (job.run_folder == job.source) return true;
  std::error_code ec;
  fs::create_directories(job.run_folder, ec);
  for (std::string_view name : kRecordFileNames) {
    if (ec) break;
    // A copy of a read-only file is read-only too: remove it before copying
    // again, and make the copy the user's own.
    const fs::path copy = job.run_folder / name;
    fs::remove(copy, ec);
    if (!ec) fs::copy_file(job.source / name, copy, ec);
    if (!ec) {
      fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::add, ec);
    }
  }
  if (ec) {
    *error = failed_run("cannot copy the record files to " +
                        job.run_folder.string() + ": " + ec.message());
  }
  return !ec;
}

}  // namespace

bool prepare_run_folder(const BatchJob& job, Outcome* error) {
  return copy_record_files(job, error) && write_job_files(job, error);
}

const std::string& answers_text_of(const BatchJob& job,
                                   const BatchSettings& settings) {
  return job.own_answers ? job.own_answers->text : settings.answers_text;
}

fs::path answers_file_of(const BatchJob& job, const BatchSettings& settings) {
  return job.own_answers ? job.run_folder / job.own_answers->file
                         : settings.answers;
}

}  // namespace smproc::tools
