/*
 * `utc_seconds` parses a fixed-layout UTC timestamp ending in Z into seconds since 1970-01-01
 * using chrono's civil calendar. `event_context` copies the magnitude and distance, and adds the
 * origin's offset from the record start only when both times are present and parse.
 */
#include "quality/event_context.h"

#include <charconv>
#include <chrono>

namespace smproc::quality {
namespace {

// The whole number of `width` digits at s[at].
std::optional<int> digits(std::string_view s, std::size_t at,
                          std::size_t width) {
  // The field must lie inside the string, and all of its characters must be consumed by the parse.
  if (at + width > s.size()) return std::nullopt;
  int v = 0;
  const char* first = s.data() + at;
  const auto [end, ec] = std::from_chars(first, first + width, v);
  if (ec != std::errc() || end != first + width) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> utc_seconds(std::string_view iso) {
  // 2018-01-24T10:51:00Z, 2018-01-24T10:51:00.250Z
  if (iso.size() < 20 || iso.back() != 'Z' || iso[4] != '-' || iso[7] != '-' ||
      iso[10] != 'T' || iso[13] != ':' || iso[16] != ':') {
    return std::nullopt;
  }
  const auto y = digits(iso, 0, 4);
  const auto mo = digits(iso, 5, 2);
  const auto d = digits(iso, 8, 2);
  const auto h = digits(iso, 11, 2);
  const auto mi = digits(iso, 14, 2);
  double sec = 0;
  // The seconds run from index 17 up to the Z and may carry a fraction: "00.250" gives 0.25.
  const std::string_view s = iso.substr(17, iso.size() - 18);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), sec);
  if (!y || !mo || !d || !h || !mi || ec != std::errc() ||
      end != s.data() + s.size()) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{
      std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*mo)),
      std::chrono::day(static_cast<unsigned>(*d))};
  // Seconds below 61 let a leap second such as 60.5 through.
  if (!date.ok() || *h > 23 || *mi > 59 || !(sec >= 0 && sec < 61)) {
    return std::nullopt;
  }
  // `sys_days` counts days from 1970-01-01, so 1970-01-02T00:00:01Z gives 86401.
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  return static_cast<double>(days) * 86400.0 + *h * 3600.0 + *mi * 60.0 + sec;
}

EventContext event_context(const tools::RecordDescription& description) {
  EventContext out;
  out.magnitude = description.event.magnitude;
  out.distance_km = description.epicentral_distance_km;
  if (description.event.origin_time_utc && description.record_start_utc) {
    const auto origin = utc_seconds(*description.event.origin_time_utc);
    const auto start = utc_seconds(*description.record_start_utc);
    // Positive when the origin comes after the record's start: an origin at 10:51:00 against a
    // start at 10:50:30 gives 30.
    if (origin && start) out.origin_offset_s = *origin - *start;
  }
  return out;
}

}  // namespace smproc::quality
