// Reading the waveform file smproc writes: a heading, then time (s, F8.3)
// and the NS, EW, UD values (F12.4), each followed by a comma:
//
//    time(s),NS,EW,UD
//      0.000,     -0.0123,      1.5000,      0.0000,
//
// The sampling interval is taken from the time column, which must be
// equally spaced (see uniform_axis.h).
#ifndef SMPROC_TOOLS_METRICS_WAVEFORM_FILE_H_
#define SMPROC_TOOLS_METRICS_WAVEFORM_FILE_H_

#include <filesystem>
#include <string>
#include <string_view>

#include "metrics/three_components.h"

namespace smproc::metrics {

// Parses the whole text of a waveform file; `name` labels the messages.
// Returns false with *err set to "name:line: what was expected" for a file
// that is not a waveform file, a row that is not four finite numbers (a
// value shown as asterisks included), or a time column that is not equally
// spaced.
bool parse_waveform_file(std::string_view name, std::string_view text,
                         ThreeComponents* out, std::string* err);

// Reads and parses the file at `path`.
bool read_waveform_file(const std::filesystem::path& path, ThreeComponents* out,
                        std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_WAVEFORM_FILE_H_
