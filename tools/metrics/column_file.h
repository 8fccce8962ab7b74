// The two CSV files smproc writes share one layout: a heading line, then
// rows of four numbers, each followed by a comma:
//
//    time(s),NS,EW,UD
//      0.000,      0.0000,      0.0000,      0.0000,
//
// (amp3.csv: frequency(Hz) and the three amplitudes in E12.4). This reads
// such a file strictly: every row must hold four finite numbers.
#ifndef SMPROC_TOOLS_METRICS_COLUMN_FILE_H_
#define SMPROC_TOOLS_METRICS_COLUMN_FILE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::metrics {

struct ColumnFile {
  std::vector<double> axis;                   // the first column
  std::array<std::vector<double>, 3> values;  // NS, EW, UD
  std::vector<std::size_t> lines;             // the line number of each row
  int axis_decimals = 0;                      // most decimals in the axis
};

// What the file is expected to be, for the heading check and messages.
struct ColumnFileKind {
  std::string_view heading;      // the first cell of the heading, "time(s)"
  std::string_view description;  // "a waveform file"
};

// Parses the whole text of a file; `name` labels the messages. Lines may end
// in CR LF or LF; blank lines are passed over. Returns false with *err set
// to "name:line: what was expected" on the first fault.
bool parse_column_file(std::string_view name, std::string_view text,
                       const ColumnFileKind& kind, ColumnFile* out,
                       std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_COLUMN_FILE_H_
