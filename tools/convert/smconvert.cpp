// smconvert: converts strong-motion records from the networks' file
// formats into the three record files smproc reads, at 100 samples per
// second and at most 32768 samples, one folder per station.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/clean_text.h"
#include "common/command_line.h"
#include "common/file_text.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "convert/component_files.h"
#include "convert/file_groups.h"
#include "convert/full_rate_copy.h"
#include "convert/knet_file.h"
#include "convert/record_conversion.h"
#include "convert/record_folders.h"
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
  std::vector<double> window;
  bool fit = false;
  std::vector<std::string> baseline;
  bool rotate = false;
  std::string missing_vertical;
  std::string unit;
  bool force = false;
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

std::string joined(const std::vector<std::string>& files) {
  std::string s;
  for (const std::string& f : files) s += (s.empty() ? "" : ", ") + f;
  return s;
}

// Writes one record into `dir`; returns the message to print on failure.
bool write_record(const fs::path& dir, const ConvertedRecord& record,
                  const std::vector<std::string>& inputs, std::string* err) {
  std::vector<RecordFolderFile> files;
  for (std::size_t k = 0; k < record.texts.size(); ++k) {
    files.push_back(
        {std::string(smproc::kRecordFileNames[k]), record.texts[k]});
  }
  files.push_back(
      {std::string(kFullRateFile), full_rate_bytes(record.full_rate)});
  files.push_back({std::string(kRecordDescriptionFile),
                   record_description_text(record.description)});
  // An input that is one of the files the record would replace is refused.
  const std::vector<fs::path> input_paths(inputs.begin(), inputs.end());
  for (const RecordFolderFile& f : files) {
    if (output_is_an_input(dir / f.name, input_paths, err)) return false;
  }
  return write_record_folder(dir, files, err);
}

void report_written(const fs::path& dir, const ConvertedRecord& r) {
  std::cout << "smconvert: " << clean_text(r.station) << " record"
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

// A file smconvert or the tools after it write into a record folder, or a
// folder holding such files: given among the inputs (smconvert * run twice
// in one folder), it is passed over with a note rather than read.
bool own_output(const fs::path& p) {
  const std::string name = p.filename().string();
  for (std::string_view own : smproc::kRecordFileNames) {
    if (name == own) return true;
  }
  if (name == kRecordDescriptionFile || name == kFullRateFile) return true;
  std::error_code ec;
  return fs::is_directory(p, ec) &&
         fs::exists(p / std::string(kRecordDescriptionFile), ec);
}

std::vector<std::string> inputs_to_read(const std::vector<std::string>& in) {
  std::vector<std::string> kept;
  for (const std::string& path : in) {
    if (own_output(path)) {
      std::cerr << "smconvert: note: passing over " << path
                << ", an output of smconvert, not a source record\n";
    } else {
      kept.push_back(path);
    }
  }
  return kept;
}

bool read_groups(const Options& o, const std::vector<std::string>& inputs,
                 const GroupOptions& options, GroupedFiles* out,
                 std::string* err) {
  if (knet_form(inputs) &&
      (!options.forced || options.forced == SourceFormat::kKnet)) {
    FileGroup g;
    g.files = inputs;
    if (!read_knet_record(inputs, &g.channels, err)) return false;
    g.station = station_label(g.channels[0]);
    out->groups.push_back(std::move(g));
    return true;
  }
  (void)o;
  *out = group_files(inputs, options);
  return true;
}

// The files in `dir` that the tools write after smconvert (amp3.csv,
// waveform, metrics, plots): those of a record other than the one about
// to be written there.
std::vector<std::string> other_outputs(const fs::path& dir,
                                       const ConvertedRecord& record) {
  std::error_code ec;
  std::vector<std::string> found;
  if (!fs::is_directory(dir, ec)) return found;
  // The same record converted again: its first header line is the same.
  std::string text, err;
  const fs::path ns = dir / std::string(smproc::kRecordFileNames[0]);
  if (read_file_text(ns, &text, &err) &&
      text.substr(0, text.find('\n')) ==
          record.texts[0].substr(0, record.texts[0].find('\n'))) {
    return found;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file(ec) &&
        (ext == ".csv" || ext == ".svg" || ext == ".html")) {
      found.push_back(entry.path().filename().string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Each component whose converted peak differs from the one its source
// states by more than 1 %.
void report_peaks(const ConvertedRecord& r) {
  constexpr std::array<const char*, 3> kNames = {"NS", "EW", "UD"};
  for (std::size_t k = 0; k < 3; ++k) {
    if (!r.stated_peak[k]) continue;
    const double stated = std::abs(*r.stated_peak[k]);
    const double got = std::abs(r.converted_peak[k]);
    if (std::abs(got - stated) > 0.01 * stated) {
      std::cerr << "smconvert: note: " << r.station << " " << kNames[k]
                << ": the source states a peak of " << number_text(stated)
                << " gal, the record files' peak is " << number_text(got)
                << " gal\n";
    }
  }
}

// Converts and writes one group into `dir`; false with the message printed.
bool convert_group(FileGroup& g, const ConvertOptions& convert,
                   const Options& o, const fs::path& dir_or_parent,
                   bool one_record, std::set<std::string>* used) {
  const std::string files = joined(g.files);
  const std::string who =
      one_record ? "" : g.station + ": refused (" + files + "): ";
  std::string err;
  if (!g.error.empty()) {
    std::cerr << "smconvert: " << (one_record ? "" : "refused: ") << g.error
              << '\n';
    return false;
  }
  ConvertedRecord record;
  if (!convert_channels(std::move(g.channels), convert, &record, &err)) {
    std::cerr << "smconvert: " << (one_record ? files + ": " : who) << err
              << '\n';
    return false;
  }
  fs::path dir = dir_or_parent;
  if (!one_record) {
    const std::string label = record.description.station_label();
    std::string name = folder_name(label);
    for (int k = 2; used->count(name); ++k) {
      name = folder_name(label) + "_" + std::to_string(k);
    }
    used->insert(name);
    dir /= name;
  }
  const std::vector<std::string> others = other_outputs(dir, record);
  if (!others.empty() && !o.force) {
    std::cerr << "smconvert: " << who << dir.string()
              << " holds outputs of another record (" << joined(others)
              << "): convert into another folder, or give --force to write "
                 "beside them\n";
    return false;
  }
  if (!write_record(dir, record, o.inputs, &err)) {
    std::cerr << "smconvert: " << who << err << '\n';
    return false;
  }
  report_written(dir, record);
  report_peaks(record);
  return true;
}

// Why nothing was written when no file gave a record and none was refused
// with a message of its own.
std::string nothing_read(const std::vector<std::string>& inputs,
                         const GroupedFiles& grouped) {
  if (!grouped.station_xml.empty()) {
    return joined(grouped.station_xml) +
           ": StationXML describes miniSEED channels and holds no samples; "
           "give it with the miniSEED files of the record";
  }
  if (inputs.empty()) return "every file given is an output of smconvert";
  return "no record in " + joined(inputs);
}

int run(const Options& o) {
  ConvertOptions convert;
  std::string err;
  if (!convert_options(o, &convert, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 2;
  }
  GroupOptions group;
  group.unit = o.unit;
  if (!o.format.empty()) {
    group.forced = format_from_option(o.format);
    if (!group.forced) {
      std::cerr << "smconvert: --format: expected one of " << format_options()
                << ", found " << o.format << '\n';
      return 2;
    }
  }
  const std::vector<std::string> inputs = inputs_to_read(o.inputs);
  GroupedFiles grouped;
  if (!read_groups(o, inputs, group, &grouped, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 1;
  }
  if (grouped.groups.empty()) {
    std::cerr << "smconvert: no record written: "
              << nothing_read(inputs, grouped) << '\n';
    return 1;
  }
  const bool one_record = grouped.groups.size() == 1;
  int status = 0;
  std::set<std::string> used;
  for (FileGroup& g : grouped.groups) {
    if (!convert_group(g, convert, o, o.out_dir, one_record, &used)) status = 1;
  }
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
  app.add_option("--unit", o.unit,
                 "The acceleration unit of files that do not state theirs "
                 "(SAC): m/s^2, cm/s^2, g, nm/s^2 ...")
      ->option_text("UNIT");
  app.add_flag("--force", o.force,
               "Write into a folder that holds another record's outputs "
               "(amp3.csv, waveforms, metrics, plots), leaving them there");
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
