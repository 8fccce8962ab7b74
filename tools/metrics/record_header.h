// What the tools show of a record: station, component, quantity and unit,
// origin time and magnitude. From the folder's record.json when it has one
// (origin in UTC, magnitude with its type), else from the two header lines
// of its record files (common/record_header_lines.h).
#ifndef SMPROC_TOOLS_METRICS_RECORD_HEADER_H_
#define SMPROC_TOOLS_METRICS_RECORD_HEADER_H_

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "layout/record_files.h"
#include "metrics/units.h"

namespace smproc::metrics {

struct RecordInfo {
  std::string station;    // "AOM006"
  std::string component;  // "NS", "EW" or "UD"
  std::optional<Quantity> quantity;
  std::string unit;       // "gal"
  std::string origin;     // "2018/01/24 19:51:00 JST"
  std::string magnitude;  // "M6.2"
  // NS, EW, UD: the components the source did not have, written as zeros
  // on request (as record.json says).
  std::array<bool, kComponentNames.size()> missing{};

  // "AOM006, origin 2018/01/24 19:51:00 JST M6.2" from the items known.
  std::string event_line() const;

  // The origin's first and second words ("2018/01/24", "19:51:00") and
  // the magnitude's number ("6.2"); "" where the header says none.
  std::string origin_date() const;
  std::string origin_time() const;
  std::string magnitude_value() const;
};

// Reads the items from the two header lines of one record file.
RecordInfo parse_record_header(std::string_view line1, std::string_view line2);

// The record the files in `folder` belong to: its record.json, or, without
// one, the header lines of
// qm_velardNS, qm_velardEW and qm_velardUD (whichever can be read), the
// first file that says an item giving it. component stays empty. Files
// missing or unreadable give an empty RecordInfo.
RecordInfo read_record_info(const std::filesystem::path& folder);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_HEADER_H_
