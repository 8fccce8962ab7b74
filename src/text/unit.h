// The numbered channels ("units") of the text layer.
//
//   5   console input
//   6   console output
//   10  the spectrum file
//   11  each record file in turn, later the waveform file
//
// Failure reports show the number ("apparent state: unit 11 ...").
#ifndef SMPROC_TEXT_UNIT_H_
#define SMPROC_TEXT_UNIT_H_

namespace smproc {

enum class Unit : int {
  kConsoleIn = 5,
  kConsoleOut = 6,
  kSpectrum = 10,
  kRecord = 11,
};

// The unit's number as a failure report shows it.
constexpr int unit_number(Unit unit) { return static_cast<int>(unit); }

}  // namespace smproc

#endif  // SMPROC_TEXT_UNIT_H_
