// What the two header lines of the record files say about the record when
// there is no record.json beside them: station, component, quantity and
// unit, origin time and magnitude.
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
// is taken up to the next comma; with a time zone of two to four capitals
// when one follows); a magnitude word such as M6.2 or Mw6.3. An item the
// lines do not hold stays empty.
#ifndef SMPROC_TOOLS_COMMON_RECORD_HEADER_LINES_H_
#define SMPROC_TOOLS_COMMON_RECORD_HEADER_LINES_H_

#include <string>
#include <string_view>

namespace smproc::tools {

struct HeaderLineItems {
  std::string station;    // "AOM006"
  std::string component;  // "NS", "EW" or "UD"
  std::string quantity;   // the word as written: "acceleration", "Velocity"
  std::string unit;       // "gal"
  std::string origin;     // "2018/01/24 19:51:00 JST"
  std::string magnitude;  // "M6.2"
};

// Reads the items from the two header lines of one record file.
HeaderLineItems parse_header_lines(std::string_view line1,
                                   std::string_view line2);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_RECORD_HEADER_LINES_H_
