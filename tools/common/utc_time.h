// Times of day on a calendar date, as the record files state them, turned
// into UTC and written as ISO 8601 ("2018-01-24T10:51:00Z").
#ifndef SMPROC_TOOLS_COMMON_UTC_TIME_H_
#define SMPROC_TOOLS_COMMON_UTC_TIME_H_

#include <optional>
#include <string>
#include <string_view>

namespace smproc::tools {

struct CivilTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  double second = 0;  // 0 <= second < 61
};

// `t`, stated in a zone `zone_minutes` ahead of UTC (JST: +540), as UTC in
// ISO 8601 with the seconds' fraction to the millisecond when there is one.
// Nothing when a field is out of its range.
std::optional<std::string> iso_utc(CivilTime t, int zone_minutes = 0);

// The minutes a zone named in a record file is ahead of UTC: UTC, UT, GMT
// and Z are 0, JST +540. Nothing for a name not known.
std::optional<int> zone_minutes(std::string_view zone);

// Reads "YYYY/MM/DD hh:mm[:ss[.fff]]" or "YYYY-MM-DD hh:mm..." (also with a
// 'T' between date and time) followed by an optional zone word, and returns
// it in UTC as ISO 8601. Without a zone word, `default_zone` tells the zone
// (nothing: the time is not known). Nothing when the text is not such a time.
std::optional<std::string> utc_from_text(
    std::string_view text, std::optional<int> default_zone = std::nullopt);

// An ISO 8601 UTC time ("...Z", as iso_utc writes it) `seconds` later;
// nothing when `iso` is not such a time.
std::optional<std::string> add_seconds(std::string_view iso, double seconds);

// The seconds from time `from` to time `to`, both read as utc_from_text
// reads them, to the full precision of their fractions (a time without a
// zone word is taken in the zone of the other, which then has none either).
// Nothing when either is not such a time or a zone word is not known.
std::optional<double> seconds_between(std::string_view from,
                                      std::string_view to);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_UTC_TIME_H_
