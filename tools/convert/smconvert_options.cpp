// smconvert's command line: its help text, options and their checks.
#include "convert/smconvert_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "common/command_line.h"
#include "convert/conversion_flags.h"

namespace smproc::tools {
namespace {

// The description CLI11 prints at the top of --help, and again after each command-line error
// message below.
constexpr const char* kDescription =
    "Converts strong-motion records into qm_velardNS, qm_velardEW and "
    "qm_velardUD, the record files smproc reads: acceleration in gal at 100 "
    "samples per second, five values to a line, at most 32768 samples.\n\n"
    "Formats, told from the content: K-NET/KiK-net ASCII, PEER NGA .AT2, "
    "COSMOS V1/V2, CSMIP/DMG V1/V2, AFAD ASCII, GeoNet V1A/V2A, USGS SMC, "
    "ESM ASCII, miniSEED with its StationXML, Taiwan CWB ASCII, UNAM/CICESE "
    "(Mexico) ASCII, RENADIC (Chile) V1, BHRC (Iran) VOL1DS, USC Volume I/II, "
    "SAC binary.\n\n"
    "FILES are the files of one or many records. The files of one station "
    "and event make one record; one record goes into DIR, several into "
    "DIR/<network>.<station>/. A K-NET record can also be named by the path "
    "without extension (data/AOM0061801241951) or by one of its component "
    "files (data/ISKH012401011610.NS2).";

}  // namespace

int parse_smconvert_options(int argc, char** argv, SmconvertOptions* o) {
  CLI::App app(kDescription, "smconvert");
  // Sets the help's first column, the one holding the option names and their value texts, to 34
  // characters.
  app.get_formatter()->column_width(34);
  add_help_and_version(app, "smconvert");
  app.add_option("-o,--output", o->out_dir,
                 "folder of the record files (created when missing;\n"
                 "default: the current folder); existing ones are\n"
                 "replaced")
      ->option_text("DIR");
  add_conversion_options(app, &o->conversion);
  app.add_flag("--force", o->force,
               "write into a folder that holds another record's\n"
               "outputs (amp3.csv, waveforms, metrics, plots),\n"
               "leaving them there");
  app.add_option("FILES", o->inputs, "The record files");
  std::string error;
  // A nonzero status ends parsing here. A positive one is an error, printed with the help. A
  // negative one means the help or the version was shown, and run_convert_command turns that into
  // exit status 0.
  if (const int status = parse_command_line(app, argc, argv, &error)) {
    if (status > 0) std::cerr << "smconvert: " << error << "\n\n" << app.help();
    return status;
  }
  // Runs after parsing and before the empty check, and is given the inputs to change, so the check
  // sees the inputs it leaves.
  settle_baseline(&o->conversion, &o->inputs);
  // No FILES is a usage error with status 2, like the other command-line errors.
  if (o->inputs.empty()) {
    std::cerr << "smconvert: FILES: expected the files of a record\n\n"
              << app.help();
    return 2;
  }
  return 0;
}

bool folder_request(const SmconvertOptions& o, FolderRequest* request,
                    std::string* err) {
  // The conversion flags are checked first; when they fail, err holds their message and none of
  // the fields below are set.
  if (!apply_conversion_flags(o.conversion, request, err)) return false;
  request->out_dir = o.out_dir;
  // smconvert always asks for this layout.
  request->layout = FolderLayout::kOneRecordInDir;
  // Without --force the conversion refuses a folder holding other outputs; with it, it writes
  // there and leaves those files in place.
  request->refuse_other_outputs = !o.force;
  return true;
}

}  // namespace smproc::tools
