// smbatch: processes many record folders with one answer script, in
// parallel (inside this process, or one smproc process per folder), and sums
// up which runs failed and why.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch/answer_scripts.h"
#include "batch/auto_corners.h"
#include "batch/batch_jobs.h"
#include "batch/batch_options.h"
#include "batch/batch_outputs.h"
#include "batch/batch_runner.h"
#include "batch/batch_summary.h"
#include "batch/flatfile_join.h"
#include "batch/in_process_runner.h"
#include "batch/late_signals.h"
#include "batch/progress_line.h"
#include "batch/run_folder.h"
#include "batch/shard.h"
#include "batch/smproc_program.h"
#include "common/file_text.h"
#include "common/heap_tuning.h"
#include "common/output_file.h"
#include "common/tool_main.h"

namespace {

namespace fs = std::filesystem;
using namespace smproc::tools;

// What a heap grows by at a time: a worker's buffers for one record (the
// files' text, the samples, the curves, the output text), about 8 MB, and
// some room. Each worker's arena keeps them for its next record.
constexpr std::size_t kHeapStep = 16 << 20;

// smbatch --join-flatfiles OUT PART...
int join_parts(const BatchOptions& options) {
  std::vector<fs::path> parts(options.folders.begin(), options.folders.end());
  std::string err;
  if (!join_flatfiles(parts, options.join_out, &err)) {
    std::cerr << "smbatch: " << err << '\n';
    return 1;
  }
  std::cout << "smbatch: " << parts.size()
            << (parts.size() == 1 ? " flatfile" : " flatfiles")
            << " joined into " << options.join_out << '\n';
  return 0;
}

// With --process: the smproc program to start.
bool choose_program(const BatchOptions& options, BatchSettings* settings) {
  if (!options.process) return true;
  const std::optional<fs::path> smproc =
      find_smproc(options.smproc, SMPROC_BUILT_BINARY);
  if (!smproc) {
    std::cerr << "smbatch: cannot find the smproc program " << options.smproc
              << "; build it or name it with --smproc\n";
    return false;
  }
  settings->smproc = *smproc;
  return true;
}

// The answer script's path and bytes; options->answers becomes the path
// of the script found (a ready script's file for its name).
bool read_answers(BatchOptions* options, BatchSettings* settings) {
  std::string err;
  const fs::path answers =
      find_answer_script(options->answers, SMPROC_ANSWERS_DIR)
          .value_or(options->answers);
  if (!read_file_text(answers, &settings->answers_text, &err)) {
    // A word without '.' or '/' was meant as a ready script's name.
    const bool a_name =
        options->answers.find_first_of("./") == std::string::npos;
    std::cerr << "smbatch: the answer script " << err
              << (a_name ? " (a file, or a ready script: " +
                               ready_script_names() + ")"
                         : "")
              << '\n';
    return false;
  }
  options->answers = answers.string();
  settings->answers = fs::absolute(answers);
  return true;
}

// The report and the flatfile may not overwrite the answer script.
bool outputs_spare_inputs(const BatchOptions& options) {
  std::string err;
  for (const std::string& output : {options.report, options.flatfile}) {
    if (!output.empty() &&
        output_is_an_input(output, {options.answers}, &err)) {
      std::cerr << "smbatch: " << err << '\n';
      return false;
    }
  }
  return true;
}

// With --auto-corners: each record's corners and quality, and its own
// answer script.
bool choose_corners(const BatchOptions& options, const BatchSettings& settings,
                    std::vector<BatchJob>& jobs,
                    std::vector<JobCorners>* corners) {
  if (!options.auto_corners) return true;
  const std::optional<smproc::quality::CornerScript> script =
      smproc::quality::CornerScript::from(settings.answers_text);
  if (!script) {
    std::cerr << "smbatch: --auto-corners needs an answer script that can "
                 "be followed to its end; "
              << options.answers << " cannot\n";
    return false;
  }
  *corners = judge_jobs(jobs, *script, settings.jobs);
  return true;
}

// What the batch makes beyond its runs' files, as the options ask.
BatchOutputRequest output_request(const BatchOptions& options,
                                  const BatchSettings& settings,
                                  const std::vector<JobCorners>& corners) {
  BatchOutputRequest request;
  request.answers_text = settings.answers_text;
  request.metrics = options.metrics;
  request.raw = options.raw;
  request.flatfile = options.flatfile;
  if (!options.report.empty()) {
    request.report = {options.report, options.answers, options.auto_corners};
  }
  request.corners = &corners;
  return request;
}

// After the runs: the report, then the measures. A signal from here on ends
// the batch at once, every output whole or as it was.
int write_outputs(const BatchOptions& options, const BatchResult& result,
                  BatchOutputs& outputs) {
  LateSignals late_signals;
  if (!options.report.empty()) {
    late_signals.set_step("writing the report " + options.report +
                          " (it is whole or as it was)");
    if (!outputs.write_report()) return 1;
  }
  if (result.signal != 0) return 128 + result.signal;
  late_signals.set_step(
      "writing the measures (metrics.csv, spectra.csv and the flatfile "
      "written so far are whole, the others as they were)");
  if (options.metrics && outputs.finish_measures(std::cout) != 0) return 1;
  for (const RunOutcome& o : result.outcomes) {
    if (o.status != RunStatus::kSucceeded) return 1;
  }
  return 0;
}

int run_batch_command(int argc, char** argv) {
  BatchOptions options;
  const int status = parse_batch_options(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  if (!options.join_out.empty()) return join_parts(options);
  if (options.shard) {
    options.folders = shard_arguments(options.folders, *options.shard);
  }
  BatchSettings settings;
  settings.jobs = options.jobs;
  std::vector<BatchJob> jobs;
  std::vector<JobCorners> corners;
  if (!choose_program(options, &settings) ||
      !read_answers(&options, &settings) || !outputs_spare_inputs(options) ||
      !make_batch_jobs(options.folders, options.out_dir, options.conversion,
                       options.conversion_asked, &jobs) ||
      !choose_corners(options, settings, jobs, &corners)) {
    return 2;
  }
  keep_batch_answers(jobs, settings);
  BatchOutputs outputs(jobs, output_request(options, settings, corners));
  outputs.attach(&settings);
  ProgressLine progress(std::cerr, ::isatty(STDERR_FILENO) == 1);
  const BatchResult result =
      options.process ? run_batch(jobs, settings, progress)
                      : run_batch_in_process(jobs, settings, progress);
  print_summary(jobs, result, std::cout);
  if (options.auto_corners) print_corners(jobs, corners, std::cout);
  if (result.abandoned) {
    std::cout.flush();
    std::cerr.flush();
    ::_exit(128 + result.signal);
  }
  return write_outputs(options, result, outputs);
}

}  // namespace

int main(int argc, char** argv) {
  keep_freed_memory();
  keep_heap_in_huge_pages(kHeapStep);
  return run_tool("smbatch", [&] { return run_batch_command(argc, argv); });
}
