// What a waveform file holds, as far as the file itself tells: smproc names
// no quantity in its heading, so the file's name is the sign (acc*.csv,
// vel*.csv, dis*.csv, the names the answer scripts give). A tool that
// takes a file as one quantity refuses a file that says it holds another.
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

// Why `file` cannot be taken as holding `expected`: its name says it holds
// another quantity, e.g. "vel.csv: the file's name says it holds velocity,
// not acceleration". Nothing when the name agrees or says nothing.
std::optional<std::string> quantity_mismatch(const std::filesystem::path& file,
                                             Quantity expected);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_FILE_QUANTITY_H_
