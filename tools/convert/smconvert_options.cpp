// smconvert's command line: its help text, options and their checks.
#include "convert/smconvert_options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <tuple>

#include "common/command_line.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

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

bool convert_options(const SmconvertOptions& o, ConvertOptions* out,
                     std::string* err) {
  out->mapping.rotate = o.rotate;
  for (const auto& [name, value, wanted] :
       {std::tuple{"--missing-vertical", &o.missing_vertical,
                   &out->mapping.zero_vertical},
        std::tuple{"--missing", &o.missing, &out->mapping.zero_missing}}) {
    if (value->empty()) continue;
    if (*value != "zero") {
      *err = std::string(name) + ": expected zero, found " + *value;
      return false;
    }
    *wanted = true;
  }
  if (!o.window.empty()) out->window = WindowRequest{o.window[0], o.window[1]};
  out->fit = o.fit;
  if (o.fit && out->window) {
    *err = "--window and --fit: choose one";
    return false;
  }
  if (!o.baseline.empty()) {
    const std::string& kind = o.baseline[0];
    const bool pre = kind == "pre-event";
    if ((kind == "mean" || kind == "linear") && o.baseline.size() == 1) {
      out->baseline.kind =
          kind == "mean" ? BaselineKind::kMean : BaselineKind::kLinear;
    } else if (pre && o.baseline.size() == 2 &&
               parse_real(o.baseline[1]).value_or(0) > 0) {
      out->baseline = {BaselineKind::kPreEvent, *parse_real(o.baseline[1])};
    } else {
      *err =
          "--baseline: expected mean, linear or pre-event SECONDS (SECONDS > "
          "0)";
      return false;
    }
  }
  return true;
}

}  // namespace

int parse_smconvert_options(int argc, char** argv, SmconvertOptions* o) {
  CLI::App app(kDescription, "smconvert");
  app.get_formatter()->column_width(34);
  add_help_and_version(app, "smconvert");
  app.add_option("-o,--output", o->out_dir,
                 "Folder of the record files (created when missing; default: "
                 "the current folder); existing ones are replaced")
      ->option_text("DIR");
  app.add_option("--format", o->format,
                 "Read every file as this format instead of telling it from "
                 "the content: " +
                     format_options())
      ->option_text("NAME");
  app.add_option("--window", o->window,
                 "Keep DURATION seconds from START seconds after the "
                 "record's first sample")
      ->expected(2)
      ->allow_extra_args(false)
      ->option_text("START DURATION");
  app.add_flag("--fit", o->fit,
               "Keep the 327.68 s (32768 samples) holding the most Arias "
               "intensity, starting at least 10 s before its 5 % point where "
               "the record allows");
  app.add_option("--baseline", o->baseline,
                 "Remove the whole-record mean, the mean of the first "
                 "SECONDS, or a least-squares line")
      ->expected(1, 2)
      ->allow_extra_args(false)
      ->option_text("mean|pre-event SECONDS|linear");
  app.add_flag("--rotate", o->rotate,
               "Rotate horizontals of known azimuth to north and east");
  app.add_option("--missing-vertical", o->missing_vertical,
                 "Convert a record of two horizontals with a UD of zeros")
      ->option_text("zero");
  app.add_option("--missing", o->missing,
                 "Convert a record that lacks any of NS, EW, UD with zeros "
                 "for each missing component (marked missing in "
                 "record.json); a single horizontal is NS or EW by its "
                 "azimuth, NS when not known")
      ->option_text("zero");
  app.add_option("--unit", o->unit,
                 "The acceleration unit of files that do not state theirs "
                 "(SAC): m/s^2, cm/s^2, g, nm/s^2 ...")
      ->option_text("UNIT");
  app.add_flag("--force", o->force,
               "Write into a folder that holds another record's outputs "
               "(amp3.csv, waveforms, metrics, plots), leaving them there");
  app.add_option("FILES", o->inputs, "The record files");
  std::string error;
  if (const int status = parse_command_line(app, argc, argv, &error)) {
    if (status > 0) std::cerr << "smconvert: " << error << "\n\n" << app.help();
    return status;
  }
  // --baseline takes one word or two: a file after mean or linear is one of
  // the FILES.
  if (o->baseline.size() == 2 && o->baseline[0] != "pre-event") {
    o->inputs.insert(o->inputs.begin(), o->baseline[1]);
    o->baseline.pop_back();
  }
  if (o->inputs.empty()) {
    std::cerr << "smconvert: FILES: expected the files of a record\n\n"
              << app.help();
    return 2;
  }
  return 0;
}

bool folder_request(const SmconvertOptions& o, FolderRequest* request,
                    std::string* err) {
  if (!convert_options(o, &request->options, err)) return false;
  request->unit = o.unit;
  if (!o.format.empty()) {
    request->forced = format_from_option(o.format);
    if (!request->forced) {
      *err = "--format: expected one of " + format_options() + ", found " +
             o.format;
      return false;
    }
  }
  request->out_dir = o.out_dir;
  request->layout = FolderLayout::kOneRecordInDir;
  request->refuse_other_outputs = !o.force;
  return true;
}

}  // namespace smproc::tools
