// The layout of the two files a run writes, shared by the program and the
// tools that read them.
//
// Each starts with a heading record: its first item names the first column,
// then the other three items stand for NS, EW and UD:
//
//   " frequency(Hz),  0.,  0.,  0.\r\n"   amp3.csv (three numbers of the run)
//   " time(s),NS,EW,UD\r\n"               the waveform file
//
// Then one row record per frequency or sample: the first column and the
// three components, each field followed by a comma. Their fields are
// kSpectrumRow (F8.4 and E12.4) and kWaveformRow (F8.3 and F12.4) of
// text/writing/row.h. A value too wide for its field is written as
// asterisks.
#ifndef SMPROC_LAYOUT_OUTPUT_FILES_H_
#define SMPROC_LAYOUT_OUTPUT_FILES_H_

#include <string_view>

namespace smproc {

// The first items of the headings.
inline constexpr std::string_view kSpectrumAxisHeading = "frequency(Hz)";
inline constexpr std::string_view kWaveformAxisHeading = "time(s)";

}  // namespace smproc

#endif  // SMPROC_LAYOUT_OUTPUT_FILES_H_
