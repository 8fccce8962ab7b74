// What a waveform file holds. smproc names no quantity in its heading, so
// the signs are, in this order: the run's answer script beside the file
// (answers.auto.txt, which smbatch writes in each folder it runs under -o
// and for a record it runs with its own corners) when it names this file,
// applied to the quantity of the record files (record.json, else their
// header lines; acceleration when neither says); else the file's name
// (acc*.csv, vel*.csv, dis*.csv, the names the ready answer scripts give).
// A tool that takes a file as one quantity refuses a file whose signs say
// it holds another.
#ifndef SMPROC_TOOLS_METRICS_FILE_QUANTITY_H_
#define SMPROC_TOOLS_METRICS_FILE_QUANTITY_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "metrics/units.h"

namespace smproc::metrics {

// The quantity a waveform file's name suggests: acc*, vel*, dis* (any
// case); nullopt otherwise.
std::optional<Quantity> quantity_from_file_name(std::string_view file_name);

// A waveform file's quantity and what says so.
struct FileQuantity {
  Quantity quantity;
  std::string said_by;  // "the run's answers (DIR/answers.auto.txt)",
                        // "the file's name"
};

// The quantity of the waveform file `file` by the signs above; nullopt when
// none tells.
std::optional<FileQuantity> waveform_file_quantity(
    const std::filesystem::path& file);

// Why `file` cannot be taken as holding `expected`: its signs say it holds
// another quantity, e.g. "out.csv: the run's answers (answers.auto.txt) say
// it holds velocity, not acceleration". Nothing when they agree or say
// nothing.
std::optional<std::string> quantity_mismatch(const std::filesystem::path& file,
                                             Quantity expected);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_FILE_QUANTITY_H_
