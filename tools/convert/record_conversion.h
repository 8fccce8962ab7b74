// From the channels of one station's record to the texts of the three
// record files: components mapped (and rotated on request), resampled to
// 100 Hz, cut to a window that fits, baseline removed, header lines that
// say all of it, the record description and the full-rate copy.
#ifndef SMPROC_TOOLS_CONVERT_RECORD_CONVERSION_H_
#define SMPROC_TOOLS_CONVERT_RECORD_CONVERSION_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "convert/baseline.h"
#include "convert/component_mapping.h"
#include "convert/source_record.h"

namespace smproc::tools {

// The stretch of a record to keep (smconvert --window).
struct WindowRequest {
  double start = 0;     // seconds from the record's first sample
  double duration = 0;  // seconds
};

struct ConvertOptions {
  MappingOptions mapping;
  std::optional<WindowRequest> window;  // --window
  bool fit = false;                     // --fit
  Baseline baseline;
};

struct ConvertedRecord {
  std::array<std::string, 3> texts;  // NS, EW, UD record files
  std::string station;               // "CI.CLC"
  std::string start;                 // as the source writes it
  double source_rate = 0;            // samples per second before resampling
  std::size_t samples = 0;           // per component, written
  std::vector<std::string> notes;    // resampling, window, baseline
  RecordDescription description;     // record.json
  // The samples of full_rate.f64, NS, EW, UD (full_rate_bytes gives the
  // file's bytes when it is written).
  std::array<std::vector<double>, 3> full_rate;
  // Per component (NS, EW, UD): the peak the source states and the peak of
  // the record files, in gal (the stated one when the source states it).
  std::array<std::optional<double>, 3> stated_peak;
  std::array<double, 3> converted_peak{};
};

// The description says where each component came from and every change
// made; the full-rate copy holds the components at the source's rate after
// the unit, rotation, window and baseline steps (before resampling).
// Fails with *err set (without the file names, which the caller adds) when
// the channels are not one three-component record or the record is longer
// than smproc takes and neither a window nor --fit was given.
bool convert_channels(std::vector<Channel> channels,
                      const ConvertOptions& options, ConvertedRecord* out,
                      std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RECORD_CONVERSION_H_
