// Reading the full-rate copy of a record: full_rate.f64 beside the record
// files, the three components at the source's own sampling rate after unit
// conversion, rotation and window (before resampling to the record files'
// 100 Hz). The file is the samples alone: IEEE float64 values,
// little-endian, all NS samples, then all EW, then all UD, `samples` values
// each; the rate, the count and the unit stand in the record description
// (record.json) that names the file.
#ifndef SMPROC_TOOLS_METRICS_FULL_RATE_RECORD_H_
#define SMPROC_TOOLS_METRICS_FULL_RATE_RECORD_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "common/record_description.h"
#include "metrics/three_components.h"

namespace smproc::metrics {

// The most samples per component a full-rate copy may hold (about 11.6
// hours at 100 Hz, 100 MB for the three components): a larger count in a
// description is refused rather than read.
inline constexpr std::size_t kMostFullRateSamples = std::size_t{1} << 22;

// What the record description says of the copy.
struct FullRateCopy {
  std::filesystem::path file;  // full_rate.f64, with its folder
  double rate_hz = 0;          // samples per second, > 0
  std::size_t samples = 0;     // per component
  std::string unit = "gal";
};

// The copy the description of the record in `folder` names, in *copy;
// nothing when it names none. Returns false with *err set when the name is
// not that of a file in the folder.
bool full_rate_copy_of(const std::filesystem::path& folder,
                       const tools::RecordDescription& description,
                       std::optional<FullRateCopy>* copy, std::string* err);

// Reads the copy into *out (values in copy.unit, dt = 1 / rate_hz). Returns
// false with *err "FILE: reason" when the file cannot be read, its size is
// not 3 × samples × 8 bytes, the description's rate or count is out of
// range, or a value is not a finite number.
bool read_full_rate_record(const FullRateCopy& copy, ThreeComponents* out,
                           std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_FULL_RATE_RECORD_H_
