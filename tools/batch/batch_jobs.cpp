// The jobs of a batch: record folders checked, network files converted.
#include "batch/batch_jobs.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch/run_folder.h"
#include "batch/run_outcome.h"
#include "convert/record_folders.h"
#include "layout/record_files.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// The folder's own name: "afad_4304" for "data/afad_4304/".
std::string folder_name(const std::string& folder) {
  // A trailing slash leaves an empty filename after normalising, so the parent is used instead:
  // "data/afad_4304/" gives "afad_4304", and "." gives the current folder's own name.
  fs::path p = fs::absolute(folder).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  return p.filename().string();
}

// A path that is not a directory fails as "no such folder". Otherwise every record file name that
// is not a regular file there is listed, joined by ", ", in one failure reason, and a folder with
// all of them keeps RunOutcome's default.
RunOutcome check_folder(const fs::path& folder) {
  RunOutcome outcome;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    outcome.status = RunStatus::kFailed;
    outcome.reason = "no such folder";
    return outcome;
  }
  std::string missing;
  for (std::string_view name : smproc::kRecordFileNames) {
    // An error while checking leaves is_regular_file false, so that file is listed as missing.
    if (!fs::is_regular_file(folder / name, ec)) {
      if (!missing.empty()) missing += ", ";
      missing += name;
    }
  }
  if (!missing.empty()) {
    outcome.status = RunStatus::kFailed;
    outcome.reason = "not run: record file missing: " + missing;
  }
  return outcome;
}

// Converts the network files among the arguments into record folders under
// -o, one job per record found (a refused record is a failed job). Returns
// false (after a message) when there are files and no -o.
bool convert_files(const std::vector<std::string>& arguments,
                   const std::string& out_dir, const FolderRequest& conversion,
                   bool conversion_asked, std::vector<std::string>* folders,
                   std::map<std::string, std::string>* names,
                   std::vector<BatchJob>* jobs) {
  // Each argument that is a regular file is taken as a network file; anything else, even a path
  // that does not exist, is kept as a folder and checked later.
  std::vector<std::string> files;
  std::vector<std::string> kept;
  for (const std::string& arg : arguments) {
    std::error_code ec;
    (fs::is_regular_file(arg, ec) ? files : kept).push_back(arg);
  }
  *folders = kept;
  // Conversion flags with only folders among the arguments are a usage error rather than being
  // ignored.
  if (files.empty() && conversion_asked) {
    std::cerr << "smbatch: the conversion options (\"Conversion of network "
                 "files\" in smbatch --help) apply to network files, and "
                 "every argument is a record folder\n";
    return false;
  }
  if (files.empty()) return true;
  // Converted records need a folder to be written into, so files without -o are refused.
  if (out_dir.empty()) {
    std::cerr << "smbatch: " << files.front()
              << " is a file: record files from a network are converted "
                 "into folders under -o DIR; name it\n";
    return false;
  }
  // The caller's request is copied so that the inputs, the absolute -o folder and one folder per
  // record replace whatever `conversion` held for them.
  FolderRequest request = conversion;
  request.inputs = files;
  request.out_dir = fs::absolute(out_dir);
  request.layout = FolderLayout::kFolderPerRecord;
  // Called once per record found, written or refused, and each call adds one job.
  convert_into_folders(request, [&](const FolderConversion& c) {
    BatchJob job;
    // A record not converted is named by its first file.
    job.label = c.name.empty() ? fs::path(c.files.substr(0, c.files.find(", ")))
                                     .filename()
                                     .string()
                               : c.name;
    // A record not written has no folder of its own, so its job points at the -o folder; its
    // failed prepared outcome keeps it from being run there.
    job.source = c.written ? c.folder : request.out_dir;
    job.run_folder = job.source;
    job.batch_folder = true;
    job.prepared = c.written ? check_folder(job.source)
                             : failed_run("not converted: " + c.error);
    // Written records' names go into the same map as the folder copies, so a folder argument whose
    // own name matches a converted record is refused as a duplicate below.
    if (c.written) names->emplace(c.name, c.name);
    jobs->push_back(std::move(job));
  });
  return true;
}

}  // namespace

bool make_batch_jobs(const std::vector<std::string>& arguments,
                     const std::string& out_dir,
                     const FolderRequest& conversion, bool conversion_asked,
                     std::vector<BatchJob>* jobs) {
  // Maps each copy name under -o to the argument that claimed it first, for the duplicate message.
  std::map<std::string, std::string> copies;
  std::vector<std::string> folders;
  if (!convert_files(arguments, out_dir, conversion, conversion_asked, &folders,
                     &copies, jobs)) {
    return false;
  }
  // Folder jobs come after the converted records, in the order the folders were given.
  for (const std::string& folder : folders) {
    BatchJob job;
    job.label = folder;
    job.source = fs::absolute(folder);
    job.run_folder = job.source;
    job.prepared = check_folder(job.source);
    // Without -o the run happens in the folder itself and no name check is needed.
    if (!out_dir.empty()) {
      const std::string name = folder_name(folder);
      // Two folders with the same own name, such as "a/rec" and "b/rec", would share the copy
      // DIR/rec, so the second one is refused.
      const auto [it, fresh] = copies.emplace(name, folder);
      if (!fresh) {
        std::cerr
            << "smbatch: " << it->second << " and " << folder
            << " have the same name; with -o every folder needs its own\n";
        return false;
      }
      job.run_folder = fs::absolute(out_dir) / name;
      job.batch_folder = true;
      // Refused when is_source_folder says that the copy under -o would be the folder itself.
      if (is_source_folder(job)) {
        std::cerr << "smbatch: -o " << out_dir << ": the copy of " << folder
                  << " would be " << folder
                  << " itself; with -o the copies need a folder of their own "
                     "(leave out -o to run in the folders)\n";
        return false;
      }
    }
    jobs->push_back(std::move(job));
  }
  return true;
}

}  // namespace smproc::tools
