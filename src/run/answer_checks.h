// Checks of the dialogue answers that the processing cannot use soundly
// whatever they are: the band-pass corners, the window duration and the
// waveform file's name.
//
// Each check returns the first line of the failure report that refuses the
// answer, or nothing when the answer is sound. The line names the answer as
// read and the rule it breaks, for example
//   band-pass corners: fL1=0.1 fL2=0.2 fH1=20 fH2=2 refused, the order must
//   be fL1 <= fL2 <= fH1 <= fH2                                   (one line)
//   window duration: -5 s refused, the duration must be 0 s or more
//   waveform file name: qm_velardNS refused, it would replace the NS record
//   file                                                          (one line)
// Numbers are shown with the fewest digits that read back as the same double.
#ifndef SMPROC_RUN_ANSWER_CHECKS_H_
#define SMPROC_RUN_ANSWER_CHECKS_H_

#include <optional>
#include <string>
#include <string_view>

#include "spectral/band_pass.h"

namespace smproc {

// The corners must be finite and satisfy fL1 <= fL2 <= fH1 <= fH2. Equal
// neighbours are sound (a sharp edge), and so is a negative fL1 (the rising
// edge then starts below zero frequency and the zero-frequency bin keeps a
// share); a value that is not a number satisfies no order and is refused.
std::optional<std::string> check_corners(const BandPassCorners& corners);

// The window duration must not be negative (-0 counts as 0).
std::optional<std::string> check_window_duration(double dur);

// The waveform file must not take the name of a record file or of the
// spectrum file, which writing it would replace. `name` is the answer as
// read; trailing blanks are not part of the file's name.
std::optional<std::string> check_waveform_file_name(std::string_view name);

}  // namespace smproc

#endif  // SMPROC_RUN_ANSWER_CHECKS_H_
