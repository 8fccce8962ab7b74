// smconvert: converts strong-motion records from the networks' file
// formats into the three record files smproc reads, at 100 samples per
// second and at most 32768 samples, one folder per station.
#include <CLI/CLI.hpp>
#include <array>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file_text.h"
#include "common/tool_main.h"
#include "convert/component_files.h"
#include "convert/file_groups.h"
#include "convert/knet_file.h"
#include "convert/record_conversion.h"
#include "convert/record_window.h"
#include "convert/record_writer.h"
#include "convert/source_formats.h"
#include "convert/source_text.h"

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

// The inputs in the form K-NET records were always named: one path (a base
// or one component file) or three component files; nothing otherwise.
bool knet_form(const std::vector<std::string>& inputs) {
  if (inputs.size() == 1) {
    std::error_code ec;
    const fs::path p = inputs[0];
    return parse_extension(p).has_value() ||
           (!p.has_extension() && !fs::is_regular_file(p, ec));
  }
  if (inputs.size() != 3) return false;
  for (const std::string& s : inputs) {
    if (!parse_extension(s)) return false;
  }
  return true;
}

// The three K-NET/KiK-net files as channels, checked to be one record.
bool read_knet_record(const std::vector<std::string>& inputs,
                      std::vector<Channel>* channels, std::string* err) {
  ComponentFiles files;
  if (!find_component_files(inputs, &files, err)) return false;
  std::array<KnetFile, 3> records;
  std::array<std::string, 3> names;
  for (std::size_t k = 0; k < records.size(); ++k) {
    names[k] = files.paths[k].string();
    std::string text;
    if (!read_file_text(files.paths[k], &text, err) ||
        !parse_knet_file(names[k], text, KnetReadOptions{true}, &records[k],
                         err)) {
      return false;
    }
  }
  if (!check_one_record(records, names, err)) return false;
  for (std::size_t k = 0; k < records.size(); ++k) {
    channels->push_back(knet_channel(records[k], names[k], files.sensor));
  }
  return true;
}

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

std::string joined(const std::vector<std::string>& files) {
  std::string s;
  for (const std::string& f : files) s += (s.empty() ? "" : ", ") + f;
  return s;
}

// Writes one record into `dir`; returns the message to print on failure.
bool write_record(const fs::path& dir, const ConvertedRecord& record,
                  std::string* err) {
  std::vector<RecordFolderFile> files;
  for (std::size_t k = 0; k < record.texts.size(); ++k) {
    files.push_back(
        {std::string(smproc::kRecordFileNames[k]), record.texts[k]});
  }
  files.push_back({std::string(kFullRateFile), record.full_rate});
  files.push_back({std::string(kRecordDescriptionFile),
                   record_description_text(record.description)});
  return write_record_folder(dir, files, err);
}

void report_written(const fs::path& dir, const ConvertedRecord& r) {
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

  std::vector<FileGroup> groups;
  if (knet_form(o.inputs) && (!forced || forced == SourceFormat::kKnet)) {
    FileGroup g;
    g.files = o.inputs;
    if (!read_knet_record(o.inputs, &g.channels, &g.error)) {
      std::cerr << "smconvert: " << g.error << '\n';
      return 1;
    }
    g.station = station_label(g.channels[0]);
    groups.push_back(std::move(g));
  } else {
    groups = group_files(o.inputs, forced, o.unit);
  }

  if (groups.size() == 1) {
    FileGroup& g = groups[0];
    ConvertedRecord record;
    if (!g.error.empty()) {
      std::cerr << "smconvert: " << g.error << '\n';
      return 1;
    }
    if (!convert_channels(std::move(g.channels), convert, &record, &err)) {
      std::cerr << "smconvert: " << joined(g.files) << ": " << err << '\n';
      return 1;
    }
    if (!write_record(o.out_dir, record, &err)) {
      std::cerr << "smconvert: " << err << '\n';
      return 1;
    }
    report_written(o.out_dir, record);
    return 0;
  }

  // Many records: one folder per station.
  int status = 0;
  std::set<std::string> used;
  for (FileGroup& g : groups) {
    ConvertedRecord record;
    if (!g.error.empty()) {
      std::cerr << "smconvert: refused: " << g.error << '\n';
      status = 1;
      continue;
    }
    const std::string files = joined(g.files);
    if (!convert_channels(std::move(g.channels), convert, &record, &err)) {
      std::cerr << "smconvert: " << g.station << ": refused (" << files
                << "): " << err << '\n';
      status = 1;
      continue;
    }
    std::string name = folder_name(g.station);
    for (int k = 2; used.count(name); ++k) {
      name = folder_name(g.station) + "_" + std::to_string(k);
    }
    used.insert(name);
    const fs::path dir = o.out_dir / name;
    if (!write_record(dir, record, &err)) {
      std::cerr << "smconvert: " << g.station << ": refused (" << files
                << "): " << err << '\n';
      status = 1;
      continue;
    }
    report_written(dir, record);
  }
  return status;
}

}  // namespace

static int main_body(int argc, char** argv) {
  CLI::App app(kDescription, "smconvert");
  app.get_formatter()->column_width(34);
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
