// smbatch: processes many record folders with one answer script, in
// parallel (inside this process, or one smproc process per folder), and sums
// up which runs failed and why.
#include <sched.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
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

#include "batch/answer_scripts.h"
#include "batch/auto_corners.h"
#include "batch/batch_outputs.h"
#include "batch/batch_runner.h"
#include "batch/flatfile_join.h"
#include "batch/in_process_runner.h"
#include "batch/late_signals.h"
#include "batch/progress_line.h"
#include "batch/run_folder.h"
#include "batch/run_outcome.h"
#include "batch/shard.h"
#include "common/command_line.h"
#include "common/file_text.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "convert/record_folders.h"
#include "layout/record_files.h"

namespace {

namespace fs = std::filesystem;
using smproc::tools::BatchJob;
using smproc::tools::BatchResult;
using smproc::tools::Outcome;
using smproc::tools::RunStatus;

constexpr const char* kDescription =
    "Processes the record in every FOLDER as smproc would, with the answer\n"
    "script FILE as its console input, several records at a time. Each FOLDER\n"
    "holds the record files qm_velardNS, qm_velardEW and qm_velardUD.\n"
    "\n"
    "By default the records are processed inside smbatch, on a pool of\n"
    "threads; with --process (or --smproc) smbatch starts the smproc program\n"
    "once per folder instead. Both leave the same files and judge a run the\n"
    "same way; --smproc names the program (default: the one built together\n"
    "with smbatch, else smproc found on the PATH).\n"
    "\n"
    "By default each run happens in its folder and writes amp3.csv and the\n"
    "waveform file there, beside the records. With -o DIR the record files\n"
    "are first copied to DIR/NAME (NAME: the folder's own name) and the run\n"
    "happens there; the folders are then only read.\n"
    "\n"
    "Files among the arguments are the files of records as the networks\n"
    "publish them (any format smconvert reads): they are grouped into\n"
    "records as smconvert -o does, each converted into DIR/<station>/\n"
    "(-o DIR is then needed) and run there.\n"
    "\n"
    "--answers takes a file or the name of a ready script: acceleration,\n"
    "velocity or displacement (band-pass 0.1-0.2-20-25 Hz, every sample;\n"
    "acc.csv, vel.csv or dis.csv).\n";

constexpr const char* kFooter =
    "Progress goes to standard error, the summary to standard output. A run\n"
    "fails when smproc reports a failure, or stops at \"NT>2**15\" (a record\n"
    "of more than 32768 samples), or writes no amp3.csv. Exit status: 0 when\n"
    "every run succeeded, 1 when any failed, 2 for a usage error, 130 after "
    "an\n"
    "interrupt (Ctrl-C), 143 after SIGTERM and 129 after SIGHUP: the runs\n"
    "under way are stopped as smproc stops for that signal, their files cut\n"
    "and closed, and no more are started.";

struct Options {
  std::string answers;
  std::string smproc;
  std::string jobs_text;
  int jobs = 0;
  std::string out_dir;
  bool process = false;
  std::string report;
  bool metrics = false;
  bool raw = false;
  std::string flatfile;
  bool auto_corners = false;
  std::string shard_text;
  smproc::tools::Shard shard;
  std::string join_out;
  std::vector<std::string> folders;
};

// Returns 0 when the arguments are good, else the exit status to end with
// (-1: the help was asked for).
int parse_arguments(int argc, char** argv, Options* options) {
  CLI::App app(kDescription, "smbatch");
  app.get_formatter()->column_width(20);
  app.footer(kFooter);
  smproc::tools::add_help_and_version(app, "smbatch");
  app.add_option("--answers", options->answers,
                 "the answer script, one answer per line, or the name\n"
                 "of a ready one: " +
                     smproc::tools::ready_script_names())
      ->type_name("FILE|NAME");
  app.add_option("--smproc", options->smproc,
                 "start this smproc program once per folder")
      ->type_name("PATH");
  app.add_option("-j", options->jobs_text,
                 "runs at the same time (default: the processors)")
      ->type_name("N");
  app.add_option("-o", options->out_dir,
                 "run in copies under DIR instead of in the folders")
      ->type_name("DIR");
  app.add_flag("--process", options->process,
               "start the smproc program once per folder");
  app.add_option("--report", options->report,
                 "write a report page: every record's measures in a\n"
                 "sortable table, and its waveform, spectrum and\n"
                 "response-spectrum plots")
      ->type_name("HTML");
  app.add_flag("--metrics", options->metrics,
               "after each run, write metrics.csv, spectra.csv and\n"
               "husid.csv (as smmetrics does) beside its output,\n"
               "measured from the full-rate copy (else the record\n"
               "files) processed as the answers ask");
  app.add_option("--flatfile", options->flatfile,
                 "also write one row per folder to FILE: event,\n"
                 "station, corners, PGA, PGV, PGD, Arias, durations,\n"
                 "CAV and PSA RotD50/RotD100 at the 111 standard\n"
                 "periods (implies --metrics)")
      ->type_name("FILE");
  app.add_flag("--raw", options->raw,
               "measure the records unprocessed (mean removed; no\n"
               "PGV or PGD), labelled raw");
  app.add_flag("--auto-corners", options->auto_corners,
               "choose each record's band-pass corners from its\n"
               "signal-to-noise ratio and check its quality: the\n"
               "answer script's band-pass answer is replaced by the\n"
               "record's corners in answers.auto.txt, written with\n"
               "quality.json beside the record's outputs");
  app.add_option("--shard", options->shard_text,
                 "run only part K of N of the folders: sorted by name\n"
                 "as given, part K takes the K-th, (K+N)-th, ... (for\n"
                 "a job array or several hosts; see --join-flatfiles)")
      ->type_name("K/N");
  app.add_option("--join-flatfiles", options->join_out,
                 "join the flatfiles named in place of the folders,\n"
                 "written by the parts of one batch, into OUT: the\n"
                 "same header, the rows sorted by record folder")
      ->type_name("OUT");
  app.add_option("FOLDER", options->folders,
                 "the record folders, or the files of records")
      ->type_name("FOLDER|FILE");
  const auto usage_error = [&app](std::string_view message) {
    std::cerr << "smbatch: " << message << "\n\n" << app.help();
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return -1;
  } catch (const CLI::CallForVersion&) {
    std::cout << smproc::tools::version_line("smbatch") << '\n';
    return -1;
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }
  if (!options->jobs_text.empty()) {
    const std::string_view n = options->jobs_text;
    const auto [end, ec] =
        std::from_chars(n.data(), n.data() + n.size(), options->jobs);
    if (ec != std::errc() || end != n.data() + n.size() || options->jobs < 1) {
      return usage_error("-j needs a whole number of at least 1");
    }
  }
  if (!options->shard_text.empty()) {
    const auto shard = smproc::tools::parse_shard(options->shard_text);
    if (!shard) {
      return usage_error("--shard needs K/N, whole numbers with 1 <= K <= N");
    }
    options->shard = *shard;
  }
  if (!options->join_out.empty()) {
    if (options->folders.empty()) {
      return usage_error("name the flatfiles to join after --join-flatfiles");
    }
    return 0;
  }
  if (!options->flatfile.empty()) options->metrics = true;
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

// Converts the network files among the arguments into record folders under
// -o, one job per record found (a refused record is a failed job). Returns
// false (after a message) when there are files and no -o.
bool convert_files(const Options& options, std::vector<std::string>* folders,
                   std::map<std::string, std::string>* names,
                   std::vector<BatchJob>* jobs) {
  std::vector<std::string> files;
  std::vector<std::string> kept;
  for (const std::string& arg : options.folders) {
    std::error_code ec;
    (fs::is_regular_file(arg, ec) ? files : kept).push_back(arg);
  }
  *folders = kept;
  if (files.empty()) return true;
  if (options.out_dir.empty()) {
    std::cerr << "smbatch: " << files.front()
              << " is a file: record files from a network are converted "
                 "into folders under -o DIR; name it\n";
    return false;
  }
  smproc::tools::FolderRequest request;
  request.inputs = files;
  request.out_dir = fs::absolute(options.out_dir);
  request.layout = smproc::tools::FolderLayout::kFolderPerRecord;
  smproc::tools::convert_into_folders(
      request, [&](const smproc::tools::FolderConversion& c) {
        BatchJob job;
        // A record not converted is named by its first file.
        job.label = c.name.empty()
                        ? fs::path(c.files.substr(0, c.files.find(", ")))
                              .filename()
                              .string()
                        : c.name;
        job.source = c.written ? c.folder : request.out_dir;
        job.run_folder = job.source;
        job.prepared =
            c.written ? check_folder(job.source)
                      : smproc::tools::failed_run("not converted: " + c.error);
        if (c.written) names->emplace(c.name, c.name);
        jobs->push_back(std::move(job));
      });
  return true;
}

// Returns false (after a message) when two folders would share a copy, or
// files are given without -o.
bool make_jobs(const Options& options, std::vector<BatchJob>* jobs) {
  std::map<std::string, std::string> copies;
  std::vector<std::string> folders;
  if (!convert_files(options, &folders, &copies, jobs)) return false;
  for (const std::string& folder : folders) {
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
      if (is_source_folder(job)) {
        std::cerr << "smbatch: -o " << options.out_dir << ": the copy of "
                  << folder << " would be " << folder
                  << " itself; with -o the copies need a folder of their own "
                     "(leave out -o to run in the folders)\n";
        return false;
      }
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

// The judged records and the flags of those that did not pass:
//
//   auto-corners: 3 records judged, 1 flagged
//     FOLDER: corners 0.0707 0.141 18.8 37.5, low-snr;tail
void print_corners(const std::vector<BatchJob>& jobs,
                   const std::vector<smproc::tools::JobCorners>& corners) {
  int judged = 0;
  int flagged = 0;
  std::string lines;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!corners[i].judged) continue;
    ++judged;
    if (corners[i].qa.empty()) continue;
    ++flagged;
    lines += "  " + jobs[i].label + ": " + corners[i].qa + '\n';
  }
  std::cout << "auto-corners: " << judged
            << (judged == 1 ? " record judged, " : " records judged, ")
            << flagged << " flagged\n"
            << lines;
}

// What the batch makes beyond its runs' files: the measures, the flatfile
// and the report, as the options ask.
smproc::tools::BatchOutputSettings output_settings(
    const Options& options, const smproc::tools::BatchSettings& settings,
    const std::vector<smproc::tools::JobCorners>& corners) {
  smproc::tools::BatchOutputSettings out;
  out.answers_text = settings.answers_text;
  out.metrics = options.metrics;
  out.raw = options.raw;
  out.flatfile = options.flatfile;
  out.report = options.report;
  if (!options.report.empty()) {
    out.report_settings = smproc::tools::report_settings_for(options.answers);
    out.report_settings.auto_corners = options.auto_corners;
  }
  out.corners = &corners;
  return out;
}

int join(const Options& options) {
  std::vector<fs::path> parts(options.folders.begin(), options.folders.end());
  std::string err;
  if (!smproc::tools::join_flatfiles(parts, options.join_out, &err)) {
    std::cerr << "smbatch: " << err << '\n';
    return 1;
  }
  std::cout << "smbatch: " << parts.size()
            << (parts.size() == 1 ? " flatfile" : " flatfiles")
            << " joined into " << options.join_out << '\n';
  return 0;
}

}  // namespace

static int main_body(int argc, char** argv) {
  Options options;
  const int status = parse_arguments(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  if (!options.join_out.empty()) return join(options);
  if (!options.shard_text.empty()) {
    options.folders =
        smproc::tools::shard_folders(options.folders, options.shard);
  }

  smproc::tools::BatchSettings settings;
  if (!options.smproc.empty()) options.process = true;
  if (options.process) {
    const std::optional<fs::path> smproc = find_smproc(options.smproc);
    if (!smproc) {
      std::cerr << "smbatch: cannot find the smproc program " << options.smproc
                << "; build it or name it with --smproc\n";
      return 2;
    }
    settings.smproc = *smproc;
  }
  std::string err;
  const fs::path answers =
      smproc::tools::find_answer_script(options.answers, SMPROC_ANSWERS_DIR)
          .value_or(options.answers);
  if (!smproc::tools::read_file_text(answers, &settings.answers_text, &err)) {
    // A word without '.' or '/' was meant as a ready script's name.
    const bool a_name =
        options.answers.find_first_of("./") == std::string::npos;
    std::cerr << "smbatch: the answer script " << err
              << (a_name ? " (a file, or a ready script: " +
                               smproc::tools::ready_script_names() + ")"
                         : "")
              << '\n';
    return 2;
  }
  options.answers = answers.string();
  for (const std::string& output : {options.report, options.flatfile}) {
    if (!output.empty() &&
        smproc::tools::output_is_an_input(output, {options.answers}, &err)) {
      std::cerr << "smbatch: " << err << '\n';
      return 2;
    }
  }
  settings.answers = fs::absolute(answers);
  settings.jobs = options.jobs > 0 ? options.jobs : available_processors();

  std::vector<BatchJob> jobs;
  if (!make_jobs(options, &jobs)) return 2;
  std::vector<smproc::tools::JobCorners> corners;
  if (options.auto_corners) {
    const std::optional<smproc::quality::CornerScript> script =
        smproc::quality::CornerScript::from(settings.answers_text);
    if (!script) {
      std::cerr << "smbatch: --auto-corners needs an answer script that can "
                   "be followed to its end; "
                << options.answers << " cannot\n";
      return 2;
    }
    corners = smproc::tools::judge_jobs(jobs, *script, settings.jobs);
  }
  smproc::tools::BatchOutputs outputs(
      jobs, output_settings(options, settings, corners));
  if (outputs.wanted()) {
    settings.on_run = [&outputs](std::size_t index,
                                 const smproc::tools::FinishedRun& run) {
      outputs.prepare(index, run);
    };
    settings.on_outcome = [&outputs](std::size_t index, const Outcome& o) {
      outputs.take(index, o);
    };
    settings.window = smproc::tools::kWindowPerWorker *
                      static_cast<std::size_t>(settings.jobs);
  }
  smproc::tools::ProgressLine progress(std::cerr, ::isatty(STDERR_FILENO) == 1);
  const BatchResult result =
      options.process
          ? smproc::tools::run_batch(jobs, settings, progress)
          : smproc::tools::run_batch_in_process(jobs, settings, progress);
  print_summary(jobs, result);
  if (options.auto_corners) print_corners(jobs, corners);
  if (result.abandoned) {
    std::cout.flush();
    std::cerr.flush();
    ::_exit(128 + result.signal);
  }
  // A signal from here on ends the batch at once, every output whole or as
  // it was.
  smproc::tools::LateSignals late_signals;
  if (!options.report.empty()) {
    late_signals.set_step("writing the report " + options.report +
                          " (it is whole or as it was)");
  }
  if (!options.report.empty()) {
    if (!outputs.write_report(&err)) {
      std::cerr << "smbatch: " << err << '\n';
      return 1;
    }
    std::cout << "smbatch: report written to " << options.report << '\n';
  }
  if (result.signal != 0) return 128 + result.signal;
  late_signals.set_step(
      "writing the measures (metrics.csv, spectra.csv and the flatfile "
      "written so far are whole, the others as they were)");
  if (options.metrics && outputs.finish_measures(std::cout) != 0) return 1;
  for (const Outcome& o : result.outcomes) {
    if (o.status != RunStatus::kSucceeded) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smbatch",
                                 [&] { return main_body(argc, argv); });
}
