// smbatch's command line: its help text, its options, and the checks on
// their values.
#include "batch/batch_options.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>
#include <system_error>
#include <thread>

#include "batch/answer_scripts.h"
#include "common/command_line.h"
#include "convert/conversion_flags.h"

namespace smproc::tools {
namespace {

// Help text shown above the options; it names the record files and the ready scripts by hand, so
// it has to be kept in step with kRecordFileNames and kReadyScripts.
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

// Footer printed after the option list; parse_batch_options itself only returns 2 for a usage
// error, -1 after help or version, and 0 otherwise.
constexpr const char* kFooter =
    "Progress goes to standard error, the summary to standard output. A run\n"
    "fails when smproc reports a failure, or stops at \"NT>2**15\" (a record\n"
    "of more than 32768 samples), or writes no amp3.csv. Exit status: 0 when\n"
    "every run succeeded, 1 when any failed, 2 for a usage error, 130 after "
    "an\n"
    "interrupt (Ctrl-C), 143 after SIGTERM and 129 after SIGHUP: the runs\n"
    "under way are stopped as smproc stops for that signal, their files cut\n"
    "and closed, and no more are started.";

// Counts the processors this process may run on from its affinity mask, so a pinned process gets
// fewer. When the mask cannot be read it falls back to hardware_concurrency, never below 1.
int available_processors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

}  // namespace

int parse_batch_options(int argc, char** argv, BatchOptions* options) {
  CLI::App app(kDescription, "smbatch");
  // Widens the option column so that names such as "--join-flatfiles OUT" fit beside their text.
  app.get_formatter()->column_width(20);
  app.footer(kFooter);
  add_help_and_version(app, "smbatch");
  app.add_option("--answers", options->answers,
                 "the answer script, one answer per line, or the name\n"
                 "of a ready one: " +
                     ready_script_names())
      ->type_name("FILE|NAME");
  app.add_option("--smproc", options->smproc,
                 "start this smproc program once per folder")
      ->type_name("PATH");
  // -j and --shard are read as text and converted after parsing, so that the checks below can give
  // their own messages.
  std::string jobs_text;
  std::string shard_text;
  app.add_option("-j", jobs_text,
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
  app.add_option("--shard", shard_text,
                 "run only part K of N of the folders: sorted by name\n"
                 "as given, part K takes the K-th, (K+N)-th, ... (for\n"
                 "a job array or several hosts; see --join-flatfiles)")
      ->type_name("K/N");
  app.add_option("--join-flatfiles", options->join_out,
                 "join the flatfiles named in place of the folders,\n"
                 "written by the parts of one batch, into OUT: the\n"
                 "same header, the rows sorted by record folder")
      ->type_name("OUT");
  ConversionFlags conversion;
  add_conversion_options(app, &conversion,
                         "Conversion of network files (as smconvert does)");
  app.add_option("FOLDER", options->folders,
                 "the record folders, or the files of records")
      ->type_name("FOLDER|FILE");
  // Prints the message and the full help on standard error and yields 2 for the caller to return.
  const auto usage_error = [&app](std::string_view message) {
    std::cerr << "smbatch: " << message << "\n\n" << app.help();
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    // -1 tells the caller that help or version was printed and that nothing else should run.
    return -1;
  } catch (const CLI::CallForVersion&) {
    std::cout << version_line("smbatch") << '\n';
    return -1;
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }
  if (std::string error; refuse_option_as_value(app, &error) != 0) {
    return usage_error(error);
  }
  if (!jobs_text.empty()) {
    const std::string_view n = jobs_text;
    // The whole text must be a number: "4x" leaves `end` short of the end, "0" or "-3" is below 1,
    // and a value too large for an int sets ec.
    const auto [end, ec] =
        std::from_chars(n.data(), n.data() + n.size(), options->jobs);
    if (ec != std::errc() || end != n.data() + n.size() || options->jobs < 1) {
      return usage_error("-j needs a whole number of at least 1");
    }
  }
  if (!shard_text.empty()) {
    // An empty optional from parse_shard is taken as a malformed K/N.
    options->shard = parse_shard(shard_text);
    if (!options->shard) {
      return usage_error("--shard needs K/N, whole numbers with 1 <= K <= N");
    }
  }
  settle_baseline(&conversion, &options->folders);
  // True when any conversion flag differs from its default; make_batch_jobs uses it to refuse
  // conversion options when every argument is a folder.
  options->conversion_asked = conversion != ConversionFlags{};
  if (std::string error;
      !apply_conversion_flags(conversion, &options->conversion, &error)) {
    return usage_error(error);
  }
  // Joining returns before the answer-script and folder checks: the positional arguments are then
  // flatfiles, and --answers is not needed.
  if (!options->join_out.empty()) {
    if (options->folders.empty()) {
      return usage_error("name the flatfiles to join after --join-flatfiles");
    }
    return 0;
  }
  // --flatfile implies --metrics, and naming a program with --smproc implies --process.
  if (!options->flatfile.empty()) options->metrics = true;
  if (!options->smproc.empty()) options->process = true;
  // -j was checked above to be at least 1, so a 0 here is the option's starting value and means
  // one run per available processor.
  if (options->jobs == 0) options->jobs = available_processors();
  // The answer script is required only at this point, so that help, version and joining work
  // without it; the name is not resolved against the ready scripts here.
  if (options->answers.empty())
    return usage_error("name the answer script with --answers");
  if (options->folders.empty()) return usage_error("name at least one folder");
  return 0;
}

}  // namespace smproc::tools
