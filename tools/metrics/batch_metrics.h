// The measures of the record folders of a batch (smbatch --metrics,
// --flatfile, --report): each folder measured once by measure_record(), with
// the batch's answer script as the processing plan (or raw with --raw),
// right after its run and on the same worker; its metrics.csv, spectra.csv
// and husid.csv made for its run folder, and its flatfile row made there
// too; then one flatfile row per folder, in the folders' order (see
// flatfile.h).
#ifndef SMPROC_TOOLS_METRICS_BATCH_METRICS_H_
#define SMPROC_TOOLS_METRICS_BATCH_METRICS_H_

#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_file.h"
#include "common/spool_file.h"
#include "metrics/record_header.h"
#include "metrics/record_measures.h"
#include "run/run_summary.h"

namespace smproc::metrics {

// One folder whose smproc run succeeded.
struct MeasuredFolder {
  std::string label;                    // as named on the command line
  std::filesystem::path record_folder;  // holds the record files
  std::filesystem::path run_folder;     // holds smproc's output files
};

// How a batch measures: the plan its answers ask for, unless raw.
struct BatchMeasureSettings {
  MeasureSettings measure;
  std::optional<RunAnswers> answers;  // as the run read them
};

// The settings for a run of `answers` (nothing: answers that could not be
// read, measured raw); with `raw` the record is measured unprocessed.
BatchMeasureSettings batch_measure_settings(
    const std::optional<RunAnswers>& answers, bool raw);

// The measures of one folder.
struct FolderMeasures {
  std::string label;
  std::filesystem::path record_folder;
  RecordInfo header;
  tools::RecordDescription description;
  RecordMeasures measures;
  std::optional<std::array<double, 4>> corners;  // the plan's, Hz
  // The quality flags of smbatch --auto-corners joined by ';' ("" when the
  // record passes or was not judged).
  std::string qa;
};

// Measures `folder`; *files gets its metrics.csv, spectra.csv and husid.csv
// (in its run folder), to be written all or none (write_output_files).
// Returns false with *err set when the record cannot be read. Safe to call
// from several threads on different folders.
bool measure_folder(const MeasuredFolder& folder,
                    const BatchMeasureSettings& settings, FolderMeasures* out,
                    std::vector<tools::OutputFile>* files, std::string* err);

// What a batch keeps of one folder's measures once they are taken: its
// flatfile row and where its samples came from, or why there are none.
struct MeasuredRow {
  std::string label;
  bool measured = false;
  std::string flatfile_row;  // format_flatfile_row() of the measures
  bool from_full_rate = false;
  bool processed = false;
  std::string error;  // why the folder could not be measured
};

// What is kept of `measures` (nothing: the folder could not be measured,
// for the reason `error`).
MeasuredRow measured_row(const std::string& label,
                         const FolderMeasures* measures,
                         const std::string& error);

// The flatfile and the summary of a batch's measures, taken a folder at a
// time in the folders' order. The rows wait in a spool beside the
// flatfile, not in memory, until finish() writes the flatfile whole.
class MeasuresSummary {
 public:
  // `flatfile`: where the flatfile goes ("": none).
  explicit MeasuresSummary(const std::filesystem::path& flatfile);

  void add(const MeasuredRow& row);

  // Writes the flatfile (when one is asked for) and reports on `report`
  //
  //   metrics: 3 folders measured (2 from full_rate.f64, 1 from record
  //   files; processed), flatfile FILE
  //   metrics failed:
  //     FOLDER: why
  //
  // Returns the number of folders that could not be measured (+1 when the
  // flatfile cannot be written).
  int finish(std::ostream& report);

 private:
  std::filesystem::path flatfile_;
  std::optional<tools::SpoolFile> rows_;
  std::size_t measured_ = 0;
  std::size_t full_rate_ = 0;
  bool processed_ = false;
  int failures_ = 0;
  std::string failed_;
};

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_BATCH_METRICS_H_
