#include "batch/run_folder.h"

#include <system_error>

#include "common/file_text.h"
#include "common/output_file.h"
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

}  // namespace

bool is_source_folder(const BatchJob& job) {
  return job.run_folder == job.source || same_file(job.run_folder, job.source);
}

bool prepare_run_folder(const BatchJob& job, Outcome* error) {
  if (job.run_folder == job.source) return true;
  std::error_code ec;
  fs::create_directories(job.run_folder, ec);
  std::string err;
  for (std::string_view name : kRecordFileNames) {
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

}  // namespace smproc::tools
