// smconvert: converts strong-motion records from the networks' file
// formats into the three record files smproc reads, at 100 samples per
// second and at most 32768 samples, one folder per station.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/file_text.h"
#include "common/tool_main.h"
#include "convert/record_conversion.h"
#include "convert/record_folders.h"
#include "convert/record_window.h"
#include "convert/source_formats.h"
#include "convert/source_text.h"
#include "layout/record_files.h"

namespace {

namespace fs = std::filesystem;
using namespace smproc::tools;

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

struct Options {
  fs::path out_dir = ".";
  std::string format;
  std::string unit;
  std::vector<double> window;
  bool fit = false;
  std::vector<std::string> baseline;
  bool rotate = false;
  std::string missing_vertical;
  std::vector<std::string> inputs;
};

bool convert_options(const Options& o, ConvertOptions* out, std::string* err) {
  out->mapping.rotate = o.rotate;
  if (!o.missing_vertical.empty()) {
    if (o.missing_vertical != "zero") {
      *err = "--missing-vertical: expected zero, found " + o.missing_vertical;
      return false;
    }
    out->mapping.zero_vertical = true;
  }
  if (!o.window.empty()) out->window = TimeWindow{o.window[0], o.window[1]};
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

void report_written(const fs::path& dir, const FolderConversion& r) {
  std::cout << "smconvert: " << r.station << " record"
            << (r.start.empty() ? "" : " of " + r.start) << ", " << r.samples
            << " samples at 100 Hz";
  for (const std::string& note : r.notes) std::cout << "; " << note;
  std::cout << " -> " << (dir / "qm_velard{NS,EW,UD}").string() << '\n';
  if (r.samples % smproc::kValuesPerLine != 0) {
    std::cerr << "smconvert: note: smproc reads samples five at a time and "
                 "will use the first "
              << r.samples - r.samples % smproc::kValuesPerLine << " of "
              << r.samples << '\n';
  }
}

int run(const Options& o) {
  ConvertOptions convert;
  std::string err;
  if (!convert_options(o, &convert, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 2;
  }
  std::optional<SourceFormat> forced;
  if (!o.format.empty()) {
    forced = format_from_option(o.format);
    if (!forced) {
      std::cerr << "smconvert: --format: expected one of " << format_options()
                << ", found " << o.format << '\n';
      return 2;
    }
  }

  FolderRequest request;
  request.inputs = o.inputs;
  request.forced = forced;
  request.unit = o.unit;
  request.options = convert;
  request.out_dir = o.out_dir;
  int status = 0;
  convert_into_folders(request, [&status](const FolderConversion& c) {
    if (!c.written) {
      std::cerr << "smconvert: " << c.error << '\n';
      status = 1;
      return;
    }
    report_written(c.folder, c);
  });
  return status;
}

}  // namespace

static int main_body(int argc, char** argv) {
  CLI::App app(kDescription, "smconvert");
  app.get_formatter()->column_width(34);
  smproc::tools::add_help_and_version(app, "smconvert");
  Options o;
  app.add_option("-o,--output", o.out_dir,
                 "Folder of the record files (created when missing; default: "
                 "the current folder); existing ones are replaced")
      ->option_text("DIR");
  app.add_option("--format", o.format,
                 "Read every file as this format instead of telling it from "
                 "the content: " +
                     format_options())
      ->option_text("NAME");
  app.add_option("--unit", o.unit,
                 "The acceleration unit of files that do not state theirs "
                 "(SAC): m/s^2, cm/s^2, g, nm/s^2 ...")
      ->option_text("UNIT");
  app.add_option("--window", o.window,
                 "Keep DURATION seconds from START seconds after the "
                 "record's first sample")
      ->expected(2)
      ->allow_extra_args(false)
      ->option_text("START DURATION");
  app.add_flag("--fit", o.fit,
               "Keep the 327.68 s (32768 samples) holding the most Arias "
               "intensity, starting at least 10 s before its 5 % point where "
               "the record allows");
  app.add_option("--baseline", o.baseline,
                 "Remove the whole-record mean, the mean of the first "
                 "SECONDS, or a least-squares line")
      ->expected(1, 2)
      ->allow_extra_args(false)
      ->option_text("mean|pre-event SECONDS|linear");
  app.add_flag("--rotate", o.rotate,
               "Rotate horizontals of known azimuth to north and east");
  app.add_option("--missing-vertical", o.missing_vertical,
                 "Convert a record of two horizontals with a UD of zeros")
      ->option_text("zero");
  app.add_option("FILES", o.inputs, "The record files");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "smconvert: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  // --baseline takes one word or two: a file after mean or linear is one of
  // the FILES.
  if (o.baseline.size() == 2 && o.baseline[0] != "pre-event") {
    o.inputs.insert(o.inputs.begin(), o.baseline[1]);
    o.baseline.pop_back();
  }
  if (o.inputs.empty()) {
    std::cerr << "smconvert: FILES: expected the files of a record\n\n"
              << app.help();
    return 2;
  }
  return run(o);
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smconvert",
                                 [&] { return main_body(argc, argv); });
}
