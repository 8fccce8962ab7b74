// The row records of the output files: a first field, then groups of the
// literal "," and a field.
//
// A spectrum row is an F8.4 field and three ",E12.4" groups, a waveform row
// an F8.3 field and three ",F12.4" groups; both end with the "," of the
// group that receives no value:
//
//   "  0.0122,  0.1235E+03,  0.0000E+00,  0.1500-119,\r\n"   (48 + 2 bytes)
//   "   0.010,     -0.0123,      1.5000,      0.0000,\r\n"   (48 + 2 bytes)
#ifndef SMPROC_TEXT_WRITING_ROW_H_
#define SMPROC_TEXT_WRITING_ROW_H_

#include <span>
#include <string>
#include <string_view>

#include "text/writing/field.h"

namespace smproc {

// A row layout: a first field, then up to `repetitions` groups of the
// literal "," and a field.
struct RowLayout {
  FieldSpec first;
  FieldSpec group;
  int repetitions;
  std::string_view text;  // the layout as shown in a failure report
};

inline constexpr RowLayout kSpectrumRow{kF8_4, kE12_4, 6,
                                        "(F8.4,6(',',E12.4))"};
inline constexpr RowLayout kWaveformRow{kF8_3, kF12_4, 4,
                                        "(F8.3,4(',',F12.4))"};

// Appends one row record: values[0] in the first field, each further value
// as the next group; after the last value the layout is followed on to its
// next field, writing the "," met on the way (the end-of-row rule); then
// kLineEnd. REQUIRES: 1 <= values.size() <= layout.repetitions + 1.
void append_row(std::string& out, const RowLayout& layout,
                std::span<const double> values);

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_ROW_H_
