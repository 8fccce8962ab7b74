// What the two header lines of the record files say about the record:
// station, component, quantity and unit, origin time and magnitude.
//
// The lines are free text. smconvert writes, for example,
//
//   Station AOM006 NS component acceleration (gal) from AOM0061801241951.NS
//   (K-NET)
//   Origin 2018/01/24 19:51:00 JST M6.2, record start 2018/01/24 19:51:40
//   JST, 100Hz, 11400 samples, scale 7845(gal)/8223790
//
// and other writers put the same items in another order. Each item is
// looked for on its own: the word after "Station"; NS, EW or UD as a word;
// the first of acceleration/velocity/displacement and the unit in
// parentheses after it; the date and time after "Origin" or "Origin:" (any
// case; a date written otherwise, such as "2016 November 13 11:02:56 UT",
// is taken up to the next comma; with a time zone
// of two to four capitals when one follows); a magnitude word such as M6.2
// or Mw6.3. An item the lines do not hold stays empty.
#ifndef SMPROC_TOOLS_METRICS_RECORD_HEADER_H_
#define SMPROC_TOOLS_METRICS_RECORD_HEADER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "metrics/units.h"

namespace smproc::metrics {

struct RecordInfo {
  std::string station;    // "AOM006"
  std::string component;  // "NS", "EW" or "UD"
  std::optional<Quantity> quantity;
  std::string unit;       // "gal"
  std::string origin;     // "2018/01/24 19:51:00 JST"
  std::string magnitude;  // "M6.2"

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

// The record the files in `folder` belong to: the header lines of
// qm_velardNS, qm_velardEW and qm_velardUD (whichever can be read), the
// first file that says an item giving it. component stays empty. Files
// missing or unreadable give an empty RecordInfo.
RecordInfo read_record_info(const std::filesystem::path& folder);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_HEADER_H_
