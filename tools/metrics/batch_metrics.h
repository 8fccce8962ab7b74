// The measures of many record folders after their smproc runs (smbatch
// --metrics, --flatfile): each folder's metrics.csv and spectra.csv, and one
// flatfile row per folder.
//
// The acceleration is taken from the folder's record files (in gal, whole-
// record mean removed); velocity or displacement from the waveform file the
// answer script has smproc write when it integrates once (cm/s) or twice
// (cm).
//
// The flatfile is laid out like the NGA-West2 flatfile: one row per record,
// RotD50 of the horizontals at 5 % damping, PGA and PSA in g, PGV in cm/sec,
// PGD in cm, spectral columns named T0.010S ... T10.000S:
//
//   Record Folder,Station Name,Earthquake Date,Earthquake Time,
//   Earthquake Magnitude,Damping,PGA (g),PGV (cm/sec),PGD (cm),T0.010S,...
#ifndef SMPROC_TOOLS_METRICS_BATCH_METRICS_H_
#define SMPROC_TOOLS_METRICS_BATCH_METRICS_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/record_folder.h"
#include "metrics/record_metrics.h"

namespace smproc::metrics {

// One folder whose smproc run succeeded.
struct MeasuredFolder {
  std::string label;                    // as named on the command line
  std::filesystem::path record_folder;  // holds the record files
  std::filesystem::path run_folder;     // holds smproc's output files
};

// The measures of one folder.
struct FolderMeasures {
  std::string label;
  RecordInfo header;
  RecordMetrics metrics;
};

// Measures `folder` with the plan of `answers` (the answer script's text),
// writes metrics.csv and spectra.csv into its run folder. Returns false with
// *err set when a file cannot be read or written.
bool measure_folder(const MeasuredFolder& folder, std::string_view answers,
                    FolderMeasures* out, std::string* err);

// The flatfile's heading and one row per folder, each ending in LF.
std::string format_flatfile(const std::vector<FolderMeasures>& rows);

// Measures every folder and, when `flatfile` is not empty, writes the
// flatfile there; reports on `report`
//
//   metrics: 3 folders measured, flatfile FILE
//   metrics failed:
//     FOLDER: why
//
// Returns the number of folders that could not be measured (+1 when the
// flatfile cannot be written).
int measure_folders(const std::vector<MeasuredFolder>& folders,
                    std::string_view answers,
                    const std::filesystem::path& flatfile,
                    std::ostream& report);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_BATCH_METRICS_H_
