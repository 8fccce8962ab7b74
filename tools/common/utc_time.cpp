/*
 * Converts calendar times read from record text into milliseconds since 1970 in UTC, and back into
 * ISO 8601 text. read_date_time splits text into a CivilTime and a zone word, valid checks the
 * ranges, and utc_milliseconds folds date, time and zone offset into one count through
 * days_from_civil. iso_text splits a count back apart through civil_from_days. utc_from_text and
 * add_seconds go from text to milliseconds to text, while seconds_between subtracts whole minutes
 * and seconds separately.
 */
#include "common/utc_time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/number_text.h"
#include "common/text.h"

namespace smproc::tools {
namespace {

// Gregorian rule: 1900 is not a leap year (divisible by 100), but 2000 is (divisible by 400).
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30,
                                         31, 31, 30, 31, 30, 31};
  // m must be 1..12; valid tests the month bounds before it calls this, and && stops at the first
  // false test.
  return m == 2 && leap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that February's leap day falls at a year's end; January and
  // February belong to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year, with 153 days to each five months: March 1 gives (0+2)/5+0 =
  // 0, and January 1 gives (1530+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives 0: y=1969, era 4, yoe 369, doe 135080, and 4*146097+135080 = 719468.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reverses days_from_civil: it shifts to the March-based count, finds the era and the year within
// it, then the month and the day.
CivilTime civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Year within the era, after taking out the leap days of every 4th, 100th and 400th year; doe
  // 365 gives yoe 1.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0..9 are March to December, and 10 and 11 are January and February, which then count to the
  // following year.
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 +
                            (t.month <= 2));
  return t;
}

// The whole text must be the number: trailing characters or a value beyond int's range fail, and
// from_chars takes a leading minus but no plus or blank.
bool read_int(std::string_view s, int* v) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits s at each of the separators `seps` into exactly `n` parts.
bool split_fields(std::string_view s, std::string_view seps, std::size_t n,
                  std::array<std::string_view, 3>* parts) {
  // Each part but the last ends at the next separator, and the last takes the rest: "2017/07/20"
  // gives 2017, 07, 20, while "2017/07" fails when no second separator is found.
  std::size_t k = 0;
  while (k < n) {
    const std::size_t at = k + 1 < n ? s.find_first_of(seps) : s.size();
    if (at == std::string_view::npos) return false;
    (*parts)[k++] = s.substr(0, at);
    // The last part ends at s.size() with no separator to skip, so at+1 would run past the end.
    s.remove_prefix(at == s.size() ? at : at + 1);
  }
  return s.empty();
}

// Hour 24 and seconds up to just under 61 are admitted; the sums in utc_milliseconds carry 24:00
// into the next day and 60.x s into the next minute.
bool valid(const CivilTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 &&
         t.day >= 1 && t.day <= days_in_month(t.year, t.month) && t.hour >= 0 &&
         t.hour <= 24 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second < 61;
}

// Whole milliseconds since 1970 in UTC, so that 59.9996 s carries into the
// next minute.
std::optional<std::int64_t> utc_milliseconds(const CivilTime& t, int zone) {
  if (!valid(t)) return std::nullopt;
  const auto ms = static_cast<std::int64_t>(std::llround(t.second * 1000));
  // The offset is subtracted in minutes: 09:00 JST (540) becomes 00:00 UTC.
  return ((days_from_civil(t.year, static_cast<unsigned>(t.month),
                           static_cast<unsigned>(t.day)) *
               24 +
           t.hour) *
              60 +
          t.minute - zone) *
             60000 +
         ms;
}

std::string iso_text(std::int64_t total_ms) {
  const std::int64_t day_ms = 86400000;
  // Division truncates toward zero, so a time before 1970 leaves a negative rest; borrowing one
  // day brings it to 0..86399999. For example, -1 gives days -1 and rest 86399999, that is
  // 1969-12-31T23:59:59.999Z.
  std::int64_t days = total_ms / day_ms;
  std::int64_t rest = total_ms % day_ms;
  if (rest < 0) {
    rest += day_ms;
    --days;
  }
  const CivilTime d = civil_from_days(days);
  const auto h = static_cast<int>(rest / 3600000);
  const auto mi = static_cast<int>(rest / 60000 % 60);
  const auto s = static_cast<int>(rest / 1000 % 60);
  const auto frac = static_cast<int>(rest % 1000);
  char buf[48];
  // The fraction is written only when it is not zero, so whole seconds end in ":00Z".
  if (frac == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year,
                  d.month, d.day, h, mi, s);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  d.year, d.month, d.day, h, mi, s, frac);
  }
  return buf;
}

// Reads "date time [zone]" into *t and *zone_word.
bool read_date_time(std::string_view text, CivilTime* c,
                    std::string_view* zone_word) {
  text = trim(text);
  // The date ends at the first blank or 'T', so "2018-01-24T10:51:00Z" and "2018/01/24 10:51" both
  // split here.
  const std::size_t gap = text.find_first_of(" T");
  if (gap == std::string_view::npos) return false;
  const std::string_view date = text.substr(0, gap);
  const std::string_view rest = trim(text.substr(gap + 1));
  // The time ends at the next blank, and everything after it, trimmed, is the zone word.
  const std::size_t end_of_time = rest.find(' ');
  std::string_view time = rest.substr(0, end_of_time);
  std::string_view zone = end_of_time == std::string_view::npos
                              ? std::string_view()
                              : trim(rest.substr(end_of_time));
  // A 'Z' joined to the time, as iso_text writes it, becomes the zone word, but only when no
  // separate word follows.
  if (!time.empty() && time.back() == 'Z' && zone.empty()) {
    time.remove_suffix(1);
    zone = "Z";
  }
  std::array<std::string_view, 3> d{}, t{};
  if (!split_fields(date, "/-", 3, &d) || !read_int(d[0], &c->year) ||
      !read_int(d[1], &c->month) || !read_int(d[2], &c->day)) {
    return false;
  }
  // With one colon the time is hh:mm and second keeps its default 0; with two, the seconds are
  // read as a number that may have a fraction.
  const auto colons =
      static_cast<std::size_t>(std::count(time.begin(), time.end(), ':'));
  if (colons < 1 || colons > 2 || !split_fields(time, ":", colons + 1, &t) ||
      !read_int(t[0], &c->hour) || !read_int(t[1], &c->minute) ||
      (colons == 2 && !parse_finite_number(t[2], &c->second))) {
    return false;
  }
  *zone_word = zone;
  return true;
}

}  // namespace

std::optional<std::string> iso_utc(CivilTime t, int zone) {
  const std::optional<std::int64_t> ms = utc_milliseconds(t, zone);
  if (!ms) return std::nullopt;
  return iso_text(*ms);
}

std::optional<int> zone_minutes(std::string_view zone) {
  // Names must match exactly, case included: "utc" gives nothing.
  for (std::string_view utc : {"UTC", "UT", "GMT", "Z"}) {
    if (zone == utc) return 0;
  }
  if (zone == "JST") return 540;
  return std::nullopt;
}

std::optional<std::string> utc_from_text(std::string_view text,
                                         std::optional<int> default_zone) {
  CivilTime c;
  std::string_view zone;
  if (!read_date_time(text, &c, &zone)) return std::nullopt;
  // A zone word that is present but not known gives nothing; it does not fall back to
  // default_zone.
  const std::optional<int> z = zone.empty() ? default_zone : zone_minutes(zone);
  if (!z) return std::nullopt;
  return iso_utc(c, *z);
}

std::optional<std::string> add_seconds(std::string_view iso, double seconds) {
  CivilTime c;
  std::string_view zone;
  // Only times whose zone word is Z are taken, and non-finite seconds are refused before llround.
  if (!read_date_time(iso, &c, &zone) || zone != "Z" ||
      !std::isfinite(seconds)) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> ms = utc_milliseconds(c, 0);
  if (!ms) return std::nullopt;
  // The added seconds are rounded to whole milliseconds, so adding 0.0004 changes nothing.
  return iso_text(*ms +
                  static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

std::optional<double> seconds_between(std::string_view from,
                                      std::string_view to) {
  CivilTime a, b;
  std::string_view zone_a, zone_b;
  // valid is checked here because the minute counts below do not go through utc_milliseconds.
  // Either both times have a zone word or neither does; with neither, both take offset 0, which
  // cancels out.
  if (!read_date_time(from, &a, &zone_a) || !read_date_time(to, &b, &zone_b) ||
      !valid(a) || !valid(b) || zone_a.empty() != zone_b.empty()) {
    return std::nullopt;
  }
  const std::optional<int> za = zone_a.empty() ? 0 : zone_minutes(zone_a);
  const std::optional<int> zb = zone_b.empty() ? 0 : zone_minutes(zone_b);
  if (!za || !zb) return std::nullopt;
  // Whole minutes apart, then the seconds: the fractions keep every digit.
  const auto minutes = [](const CivilTime& t, int zone) {
    return (days_from_civil(t.year, static_cast<unsigned>(t.month),
                            static_cast<unsigned>(t.day)) *
                24 +
            t.hour) *
               60 +
           t.minute - zone;
  };
  // 10:00:59.5 to 10:01:00.25 gives 1*60 + (0.25-59.5) = 0.75.
  return static_cast<double>(minutes(b, *zb) - minutes(a, *za)) * 60 +
         (b.second - a.second);
}

}  // namespace smproc::tools
