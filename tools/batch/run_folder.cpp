#include "batch/run_folder.h"

#include <system_error>

#include "layout/record_files.h"

namespace smproc::tools {

namespace fs = std::filesystem;

bool prepare_run_folder(const BatchJob& job, Outcome* error) {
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

}  // namespace smproc::tools
