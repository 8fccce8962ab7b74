// The one reader of the two files smproc writes, amp3.csv and the waveform
// file (layout/output_files.h): a heading, then rows of four numbers, each
// followed by a comma:
//
//    time(s),NS,EW,UD
//      0.000,      0.0000,      0.0000,      0.0000,
//
// Every row must hold four finite numbers. A value too wide for its field
// (written as asterisks) is refused with the file and line: a measure or a
// plot drawn without it would not show that a value is missing.
#ifndef SMPROC_TOOLS_COMMON_COLUMN_FILE_H_
#define SMPROC_TOOLS_COMMON_COLUMN_FILE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

enum class ColumnFileKind { kSpectrum, kWaveform };

struct ColumnFile {
  std::vector<double> axis;                   // the first column
  std::array<std::vector<double>, 3> values;  // NS, EW, UD
  std::vector<std::size_t> lines;             // the line number of each row
  int axis_decimals = 0;                      // most decimals in the axis
};

// "a spectrum file (amp3.csv)" or "a waveform file", for messages.
std::string_view column_file_description(ColumnFileKind kind);

// Parses the whole text of a file; `name` labels the messages. Lines may end
// in CR LF or LF; blank lines are passed over. Returns false with *err set
// to "name:line: what was expected" on the first fault.
bool parse_column_file(std::string_view name, std::string_view text,
                       ColumnFileKind kind, ColumnFile* out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_COLUMN_FILE_H_
