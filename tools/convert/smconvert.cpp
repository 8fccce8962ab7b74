// smconvert: converts strong-motion records from the networks' file
// formats into the three record files smproc reads, at 100 samples per
// second and at most 32768 samples, one folder per station.
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/clean_text.h"
#include "common/message_parts.h"
#include "common/record_description.h"
#include "common/tool_main.h"
#include "convert/record_folders.h"
#include "convert/smconvert_options.h"
#include "convert/source_text.h"
#include "layout/record_files.h"

namespace {

namespace fs = std::filesystem;
using namespace smproc::tools;

void report_written(const FolderConversion& r) {
  std::cout << "smconvert: " << clean_text(r.station) << " record"
            << (r.start.empty() ? "" : " of " + r.start) << ", " << r.samples
            << " samples at 100 Hz";
  for (const std::string& note : r.notes) std::cout << "; " << note;
  std::cout << " -> " << (r.folder / "qm_velard{NS,EW,UD}").string() << '\n';
  if (r.samples % smproc::kValuesPerLine != 0) {
    std::cerr << "smconvert: note: smproc reads samples five at a time and "
                 "will use the first "
              << r.samples - r.samples % smproc::kValuesPerLine << " of "
              << r.samples << '\n';
  }
}

// Each component whose converted peak differs from the one its source
// states by more than 1 %.
void report_peaks(const FolderConversion& r) {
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

// The inputs to read; those passed over go to *passed_over.
std::vector<std::string> inputs_to_read(const std::vector<std::string>& in,
                                        std::vector<std::string>* passed_over) {
  std::vector<std::string> kept;
  for (const std::string& path : in) {
    if (own_output(path)) {
      std::cerr << "smconvert: note: passing over " << path
                << ", an output of smconvert, not a source record\n";
      passed_over->push_back(path);
    } else {
      kept.push_back(path);
    }
  }
  return kept;
}

// Why nothing was written when no file gave a record and none was refused
// with a message of its own.
std::string nothing_read(const std::vector<std::string>& inputs,
                         const FoldersFound& found) {
  if (!found.station_xml.empty()) {
    return comma_list(found.station_xml) +
           ": StationXML describes miniSEED channels and holds no samples; "
           "give it with the miniSEED files of the record";
  }
  if (inputs.empty()) return "every file given is an output of smconvert";
  return "no record in " + comma_list(inputs);
}

// Says what became of one record: written, or refused and why. False when
// it was refused.
bool report_conversion(const FolderConversion& c) {
  if (!c.written) {
    std::cerr << "smconvert: " << c.error << '\n';
    return false;
  }
  report_written(c);
  report_peaks(c);
  return true;
}

int run_convert_command(int argc, char** argv) {
  SmconvertOptions options;
  const int status = parse_smconvert_options(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  FolderRequest request;
  std::string err;
  if (!folder_request(options, &request, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 2;
  }
  request.inputs = inputs_to_read(options.inputs, &request.passed_over);
  bool all_written = true;
  const FoldersFound found =
      convert_into_folders(request, [&](const FolderConversion& c) {
        all_written = report_conversion(c) && all_written;
      });
  if (found.records == 0) {
    std::cerr << "smconvert: no record written: "
              << nothing_read(request.inputs, found) << '\n';
    return 1;
  }
  return all_written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return smproc::tools::run_tool(
      "smconvert", [&] { return run_convert_command(argc, argv); });
}
