// The bytes of full_rate.f64, the record at the source's own rate beside
// the 100 Hz record files: the NS samples, then EW, then UD, each an IEEE
// 754 double in little-endian byte order, the same count of each
// (common/record_description.h names the file and its layout).
#ifndef SMPROC_TOOLS_CONVERT_FULL_RATE_COPY_H_
#define SMPROC_TOOLS_CONVERT_FULL_RATE_COPY_H_

#include <array>
#include <string>
#include <vector>

namespace smproc::tools {

// The three components (of equal length) as the file's bytes.
std::string full_rate_bytes(const std::array<std::vector<double>, 3>& c);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_FULL_RATE_COPY_H_
