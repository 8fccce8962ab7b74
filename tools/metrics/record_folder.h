// Reading the three record files of a folder (kRecordFileNames:
// qm_velardNS, qm_velardEW, qm_velardUD) as measurable time series: two header
// lines of free text, then the samples as decimal numbers separated by blanks
// or commas.
//
// Every sample of each file is used (also those on a last line of fewer
// than five). The sampling interval is read from the second header line
// when it names one ("100Hz" or "dt=0.01"), else it is smproc's 0.01 s. The
// whole-record mean of each component is removed, the usual zero line of an
// unprocessed accelerogram (the K-NET header peaks are taken about it).
#ifndef SMPROC_TOOLS_METRICS_RECORD_FOLDER_H_
#define SMPROC_TOOLS_METRICS_RECORD_FOLDER_H_

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "metrics/record_header.h"
#include "metrics/three_components.h"

namespace smproc::metrics {

// The records' nominal sampling interval, 100 Hz, used when a header names
// none (smproc holds it as kDt, its single-precision value).
inline constexpr double kRecordInterval = 0.01;

struct RecordFolder {
  RecordInfo header;        // from the NS file
  ThreeComponents samples;  // mean removed, in the files' unit
  std::string warning;      // set when the files differ in length
};

// Parses one record file's text into its header lines and samples.
// Returns false with *err "name:line: ..." for a missing header line or a
// value that is not a finite number.
bool parse_record_file(std::string_view name, std::string_view text,
                       std::array<std::string, 2>* header,
                       std::vector<double>* samples, double* dt,
                       std::string* err);

// Reads the three files of `dir`. Files of different lengths are cut to the
// shortest (with a warning). Returns false with *err on the first fault.
bool read_record_folder(const std::filesystem::path& dir, RecordFolder* out,
                        std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_FOLDER_H_
