// Reading the two CSV files smproc writes, as four columns of numbers.
//
// The spectrum file amp3.csv: a heading, then frequency (Hz, F8.4) and the
// Fourier amplitudes of NS, EW, UD (E12.4), each row ending in a comma:
//
//    frequency(Hz),  0.,  0.,  0.
//     0.0244,  0.1235E-01,  0.0000E+00,  0.5000E+00,
//
// The waveform file: a heading, then time (s, F8.3) and NS, EW, UD (F12.4):
//
//    time(s),NS,EW,UD
//      0.500,     -1.2345,      0.0000,     12.3456,
//
// A value too wide for its field is written as asterisks; it is read as not
// a number. Lines may end in CR LF or LF.
#ifndef SMPROC_TOOLS_PLOT_CSV_TABLE_H_
#define SMPROC_TOOLS_PLOT_CSV_TABLE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

enum class TableKind { kSpectrum, kWaveform };

struct ComponentTable {
  std::vector<double> x;                 // frequency in Hz, or time in s
  std::array<std::vector<double>, 3> y;  // NS, EW, UD; NaN for asterisks
};

// Parses the whole text of a file of the given kind. `name` labels the
// messages. Returns false with *err set to "name:line: ..." for a heading
// of the other kind, a row that is not four numbers, or a file without
// rows.
bool parse_component_table(std::string_view name, std::string_view text,
                           TableKind kind, ComponentTable* out,
                           std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_CSV_TABLE_H_
