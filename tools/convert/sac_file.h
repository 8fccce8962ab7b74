// SAC binary files: a 632-byte header (70 floats, 40 integers, 24 strings
// of 8 characters, the second 16), then the samples as 4-byte floats, in
// either byte order, the order told by the header version.
#ifndef SMPROC_TOOLS_CONVERT_SAC_FILE_H_
#define SMPROC_TOOLS_CONVERT_SAC_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

// True when the bytes hold a SAC header of version 6 in either byte order.
bool looks_like_sac(std::string_view bytes);

// One evenly spaced channel of acceleration in gal. The header's quantity
// code says acceleration but not reliably in which unit (it nominally
// means nm/s^2, while strong-motion files hold m/s^2 or cm/s^2), so the
// unit is `unit` as the user states it (--unit); without it the file is
// refused naming the option. A header that says displacement, velocity or
// volts is refused whatever the option says.
bool read_sac(std::string_view name, std::string_view bytes,
              std::string_view unit, std::vector<Channel>* out,
              std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SAC_FILE_H_
