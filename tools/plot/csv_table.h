// The two CSV files smproc writes, amp3.csv and the waveform file, as the
// plots take them: the first column and the three components. They are read
// by common/column_file.h.
#ifndef SMPROC_TOOLS_PLOT_CSV_TABLE_H_
#define SMPROC_TOOLS_PLOT_CSV_TABLE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/column_file.h"

namespace smproc::tools {

using TableKind = ColumnFileKind;

struct ComponentTable {
  std::vector<double> x;                 // frequency in Hz, or time in s
  std::array<std::vector<double>, 3> y;  // NS, EW, UD
};

// Parses the whole text of a file of the given kind. `name` labels the
// messages. Returns false with *err set to "name:line: ..." as
// parse_column_file() does.
bool parse_component_table(std::string_view name, std::string_view text,
                           TableKind kind, ComponentTable* out,
                           std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_CSV_TABLE_H_
