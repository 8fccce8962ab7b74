// smbatch: runs smproc over many record folders with one answer script, in
// parallel, and sums up which runs failed and why.
#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/progress_line.h"
#include "batch/run_outcome.h"
#include "common/file_text.h"
#include "layout/record_files.h"
#include "metrics/batch_metrics.h"
#include "plot/report.h"

namespace {

namespace fs = std::filesystem;
using smproc::tools::BatchJob;
using smproc::tools::BatchResult;
using smproc::tools::Outcome;
using smproc::tools::RunStatus;

constexpr const char* kUsage =
    "Usage: smbatch --answers FILE [--smproc PATH] [-j N] [-o DIR]\n"
    "               [--metrics] [--flatfile FILE] [--report HTML] FOLDER...\n"
    "\n"
    "Runs smproc once for every FOLDER, with the answer script FILE on its\n"
    "standard input, several runs at a time. Each FOLDER holds the record "
    "files\n"
    "qm_velardNS, qm_velardEW and qm_velardUD.\n"
    "\n"
    "By default smproc runs in each folder itself and writes amp3.csv and the\n"
    "waveform file there, beside the records. With -o DIR the record files "
    "are\n"
    "first copied to DIR/NAME (NAME: the folder's own name) and smproc runs\n"
    "there; the folders are then only read.\n"
    "\n"
    "  --answers FILE  the answer script, one answer per line\n"
    "  --smproc PATH   the smproc program (default: the one built together "
    "with\n"
    "                  smbatch, else smproc found on the PATH)\n"
    "  -j N            runs at the same time (default: the processors "
    "available)\n"
    "  -o DIR          run in copies under DIR instead of in the folders\n"
    "  --report HTML   write a report page: every record's measures in a\n"
    "                  sortable table, and its waveform, spectrum and\n"
    "                  response-spectrum plots\n"
    "  --metrics       after each run, write metrics.csv and spectra.csv (as\n"
    "                  smmetrics does) beside its output: acceleration from\n"
    "                  the record files, velocity or displacement from the\n"
    "                  waveform file when the answers integrate\n"
    "  --flatfile FILE also write one row per folder to FILE: station, event,\n"
    "                  RotD50 PGA, PGV, PGD and PSA at the 105 standard\n"
    "                  periods (implies --metrics)\n"
    "  --help          show this text\n"
    "\n"
    "Progress goes to standard error, the summary to standard output. A run\n"
    "fails when smproc reports a failure, or stops at \"NT>2**15\" (a record "
    "of\n"
    "more than 32768 samples), or writes no amp3.csv. Exit status: 0 when "
    "every\n"
    "run succeeded, 1 when any failed, 2 for a usage error, 130 after an\n"
    "interrupt (Ctrl-C), which is passed on to the runs under way (143 after\n"
    "SIGTERM).\n";

struct Options {
  std::string answers;
  std::string smproc;
  int jobs = 0;
  std::string out_dir;
  std::string report;
  bool metrics = false;
  std::string flatfile;
  std::vector<std::string> folders;
};

int usage_error(std::string_view message) {
  std::cerr << "smbatch: " << message << "\n\n" << kUsage;
  return 2;
}

// Returns 0 when the arguments are good, else the exit status to end with
// (-1: the help was asked for).
int parse_arguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return -1;
    }
    const bool takes_value = arg == "--answers" || arg == "--smproc" ||
                             arg == "-j" || arg == "-o" ||
                             arg == "--flatfile" || arg == "--report";
    if (takes_value && i + 1 == argc) {
      return usage_error(std::string(arg) + " needs a value");
    }
    if (arg == "--answers") {
      options->answers = argv[++i];
    } else if (arg == "--smproc") {
      options->smproc = argv[++i];
    } else if (arg == "-o") {
      options->out_dir = argv[++i];
    } else if (arg == "--report") {
      options->report = argv[++i];
    } else if (arg == "--metrics") {
      options->metrics = true;
    } else if (arg == "--flatfile") {
      options->flatfile = argv[++i];
      options->metrics = true;
    } else if (arg == "-j") {
      const std::string_view n = argv[++i];
      const auto [end, ec] =
          std::from_chars(n.data(), n.data() + n.size(), options->jobs);
      if (ec != std::errc() || end != n.data() + n.size() ||
          options->jobs < 1) {
        return usage_error("-j needs a whole number of at least 1");
      }
    } else if (arg.size() > 1 && arg.front() == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else {
      options->folders.emplace_back(arg);
    }
  }
  if (options->answers.empty())
    return usage_error("name the answer script with --answers");
  if (options->folders.empty()) return usage_error("name at least one folder");
  return 0;
}

bool is_executable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::optional<fs::path> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (is_executable(candidate)) return fs::absolute(candidate);
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

std::optional<fs::path> find_smproc(const std::string& given) {
  if (!given.empty()) {
    if (given.find('/') == std::string::npos) return find_on_path(given);
    if (is_executable(given)) return fs::absolute(given);
    return std::nullopt;
  }
  if (is_executable(SMPROC_BUILT_BINARY)) return fs::path(SMPROC_BUILT_BINARY);
  return find_on_path("smproc");
}

int available_processors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// The folder's own name: "afad_4304" for "data/afad_4304/".
std::string folder_name(const std::string& folder) {
  fs::path p = fs::absolute(folder).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  return p.filename().string();
}

Outcome check_folder(const fs::path& folder) {
  Outcome outcome;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    outcome.status = RunStatus::kFailed;
    outcome.reason = "no such folder";
    return outcome;
  }
  std::string missing;
  for (std::string_view name : smproc::kRecordFileNames) {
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

// Returns false (after a message) when two folders would share a copy.
bool make_jobs(const Options& options, std::vector<BatchJob>* jobs) {
  std::map<std::string, std::string> copies;
  for (const std::string& folder : options.folders) {
    BatchJob job;
    job.label = folder;
    job.source = fs::absolute(folder);
    job.run_folder = job.source;
    job.prepared = check_folder(job.source);
    if (!options.out_dir.empty()) {
      const std::string name = folder_name(folder);
      const auto [it, fresh] = copies.emplace(name, folder);
      if (!fresh) {
        std::cerr
            << "smbatch: " << it->second << " and " << folder
            << " have the same name; with -o every folder needs its own\n";
        return false;
      }
      job.run_folder = fs::absolute(options.out_dir) / name;
    }
    jobs->push_back(std::move(job));
  }
  return true;
}

void print_entries(const std::vector<BatchJob>& jobs, const BatchResult& result,
                   bool (*wanted)(RunStatus), std::string_view heading) {
  bool any = false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = result.outcomes[i];
    if (!wanted(o.status)) continue;
    if (!any) std::cout << heading << ":\n";
    any = true;
    std::cout << "  " << jobs[i].label << ": " << o.reason << '\n';
    if (o.status == RunStatus::kFailed) {
      for (const std::string& line : o.report)
        std::cout << "      " << line << '\n';
    }
  }
}

void print_summary(const std::vector<BatchJob>& jobs,
                   const BatchResult& result) {
  std::map<RunStatus, int> counts;
  for (const Outcome& o : result.outcomes) ++counts[o.status];
  std::cout << "smbatch: " << (result.signal ? "interrupted; " : "")
            << jobs.size() << (jobs.size() == 1 ? " folder, " : " folders, ")
            << counts[RunStatus::kSucceeded] << " succeeded, "
            << counts[RunStatus::kFailed] << " failed";
  if (result.signal) {
    std::cout << ", " << counts[RunStatus::kInterrupted] << " interrupted, "
              << counts[RunStatus::kNotRun] << " not run";
  }
  std::cout << ", " << smproc::tools::format_elapsed(result.elapsed_seconds)
            << " elapsed\n";
  print_entries(
      jobs, result, [](RunStatus s) { return s == RunStatus::kFailed; },
      "failed");
  print_entries(
      jobs, result,
      [](RunStatus s) {
        return s == RunStatus::kInterrupted || s == RunStatus::kNotRun;
      },
      "not finished");
}

bool write_report(const Options& options, const std::vector<BatchJob>& jobs,
                  const BatchResult& result) {
  std::vector<smproc::tools::ReportRecord> records;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = result.outcomes[i];
    std::string failure = o.reason;
    for (const std::string& line : o.report) failure += "\n" + line;
    records.push_back({jobs[i].label, jobs[i].run_folder,
                       o.status == RunStatus::kSucceeded, failure});
  }
  std::string err;
  if (!smproc::tools::write_batch_report(
          options.report, records,
          smproc::tools::report_settings_for(options.answers), &err)) {
    std::cerr << "smbatch: " << err << '\n';
    return false;
  }
  std::cout << "smbatch: report written to " << options.report << '\n';
  return true;
}

// The measures of every folder whose run succeeded; the number of folders
// that could not be measured.
int measure(const std::vector<BatchJob>& jobs, const BatchResult& result,
            const Options& options) {
  std::vector<smproc::metrics::MeasuredFolder> folders;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (result.outcomes[i].status != RunStatus::kSucceeded) continue;
    folders.push_back({jobs[i].label, jobs[i].run_folder, jobs[i].run_folder});
  }
  std::string answers;
  std::string err;
  if (!smproc::tools::read_file_text(options.answers, &answers, &err)) {
    std::cout << "metrics: " << err << '\n';
    return 1;
  }
  return smproc::metrics::measure_folders(folders, answers, options.flatfile,
                                          std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = parse_arguments(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;

  smproc::tools::BatchSettings settings;
  const std::optional<fs::path> smproc = find_smproc(options.smproc);
  if (!smproc) {
    std::cerr << "smbatch: cannot find the smproc program " << options.smproc
              << "; build it or name it with --smproc\n";
    return 2;
  }
  settings.smproc = *smproc;
  if (::access(options.answers.c_str(), R_OK) != 0 ||
      fs::is_directory(options.answers)) {
    std::cerr << "smbatch: cannot read the answer script " << options.answers
              << '\n';
    return 2;
  }
  settings.answers = fs::absolute(options.answers);
  settings.jobs = options.jobs > 0 ? options.jobs : available_processors();

  std::vector<BatchJob> jobs;
  if (!make_jobs(options, &jobs)) return 2;
  smproc::tools::ProgressLine progress(std::cerr, ::isatty(STDERR_FILENO) == 1);
  const BatchResult result = smproc::tools::run_batch(jobs, settings, progress);
  print_summary(jobs, result);
  if (!options.report.empty() && !write_report(options, jobs, result)) return 1;
  if (result.signal != 0) return 128 + result.signal;
  if (options.metrics && measure(jobs, result, options) != 0) return 1;
  for (const Outcome& o : result.outcomes) {
    if (o.status != RunStatus::kSucceeded) return 1;
  }
  return 0;
}
