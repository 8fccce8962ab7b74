/*
 * Reads a K-NET or KiK-net ASCII record. parse_knet_file checks each header line against the
 * kFields table by its label and the shape of its value, then reads whitespace-separated integer
 * counts and requires their number to equal Duration Time times the rate. The header's text and
 * numbers go into the KnetFile's header and the counts into counts. knet_channel then turns a
 * parsed file into a Channel in gal, using knet_sensor and knet_network_text to tell directions 1
 * to 3 from 4 to 6.
 */
#include "convert/knet_file.h"

#include <array>
#include <charconv>
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_text.h"
#include "common/text.h"
#include "common/utc_time.h"

namespace smproc::tools {
namespace {

// Accepts only the ASCII digits '0' to '9'. Empty text fails, so a bare sign or a bare "Hz" is
// rejected by the callers.
bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The parsed value is discarded; only whether parse_finite_number accepts the text matters.
bool is_number(std::string_view s) {
  double v = 0;
  return parse_finite_number(s, &v);
}

// "2018/01/24 19:51:00"
bool is_date_time(std::string_view s) {
  // Each 'd' place must hold a digit and every other place the same character as the shape. So
  // "2018/1/24 19:51:00" fails on its length, and "2018-01-24 19:51:00" fails on the '-'.
  constexpr std::string_view kShape = "dddd/dd/dd dd:dd:dd";
  if (s.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool want_digit = kShape[i] == 'd';
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (want_digit != digit || (!want_digit && s[i] != kShape[i])) return false;
  }
  return true;
}

// The text must be non-empty and contain no character from kBlanks.
bool is_code(std::string_view s) {
  return !s.empty() && s.find_first_of(kBlanks) == std::string_view::npos;
}

// "100Hz": a whole number of samples per second, above zero.
bool parse_rate(std::string_view s, int* hz) {
  // At least one character must come before "Hz". is_digits keeps out a sign, and from_chars
  // reports an error for a rate too large for an int. "100Hz" gives 100.
  if (s.size() <= 2 || s.substr(s.size() - 2) != "Hz") return false;
  const std::string_view digits = s.substr(0, s.size() - 2);
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), *hz);
  return is_digits(digits) && ec == std::errc() &&
         end == digits.data() + digits.size() && *hz > 0;
}

bool is_rate(std::string_view s) {
  int hz = 0;
  return parse_rate(s, &hz);
}

bool is_direction(std::string_view s) {
  return direction_component(s).has_value();
}

// The text that separates the numerator from the denominator in the Scale Factor field.
constexpr std::string_view kScaleUnit = "(gal)/";

// "7845(gal)/8223790", both numbers above zero.
bool split_scale(std::string_view s, double* num, double* den) {
  // Splits at the first "(gal)/", so "7845(gal)/8223790" gives 7845 and 8223790. A zero or
  // negative part fails, so any header parse_knet_file accepts has a positive denominator.
  const std::size_t unit = s.find(kScaleUnit);
  return unit != std::string_view::npos &&
         parse_finite_number(s.substr(0, unit), num) &&
         parse_finite_number(s.substr(unit + kScaleUnit.size()), den) &&
         *num > 0 && *den > 0;
}

bool is_scale(std::string_view s) {
  double num = 0, den = 0;
  return split_scale(s, &num, &den);
}

// The Memo line may hold any text, empty included.
bool is_anything(std::string_view) { return true; }

// The rule for one header line: the exact text it must begin with, and a check on the trimmed rest
// of the line.
struct KnetHeaderField {
  std::string_view label;     // the text the line starts with
  std::string_view expected;  // what the value must look like, for messages
  bool (*valid)(std::string_view value);
};

// The header lines in their order; line i + 1 holds kFields[i].
constexpr std::array<KnetHeaderField, kHeaderLines> kFields = {{
    {"Origin Time", "a time such as 2018/01/24 19:51:00", is_date_time},
    {"Lat.", "a number", is_number},
    {"Long.", "a number", is_number},
    {"Depth. (km)", "a number", is_number},
    {"Mag.", "a number", is_number},
    {"Station Code", "a station code such as AOM006", is_code},
    {"Station Lat.", "a number", is_number},
    {"Station Long.", "a number", is_number},
    {"Station Height(m)", "a number", is_number},
    {"Record Time", "a time such as 2018/01/24 19:51:40", is_date_time},
    {"Sampling Freq(Hz)", "a rate such as 100Hz", is_rate},
    {"Duration Time(s)", "a number", is_number},
    {"Dir.", "a direction: N-S, E-W, U-D or 1 to 6", is_direction},
    {"Scale Factor", "a scale factor such as 7845(gal)/8223790", is_scale},
    {"Max. Acc. (gal)", "a number", is_number},
    {"Last Correction", "a time such as 2018/01/24 19:51:40", is_date_time},
    {"Memo.", "any text", is_anything},
}};

// Positions in kFields, and in the values parse_header fills, of the fields parse_knet_file keeps.
// Last Correction and Memo are checked, but their values go unused.
enum FieldIndex {
  kOriginTime = 0,
  kLatitude = 1,
  kLongitude = 2,
  kDepth = 3,
  kMagnitude = 4,
  kStationCode = 5,
  kStationLatitude = 6,
  kStationLongitude = 7,
  kStationHeight = 8,
  kRecordTime = 9,
  kSamplingFreq = 10,
  kDuration = 11,
  kDirection = 12,
  kScaleFactor = 13,
  kMaxAcc = 14,
};

// The width of one count with the blank after it: eight to a line of 72.
constexpr std::size_t kCountWidth = 9;

// Each field read this way has already passed is_number in parse_header, so the parse is expected
// to succeed here.
double number_of(std::string_view s) {
  double v = 0;
  parse_finite_number(s, &v);
  return v;
}

// A number as the header wrote it ("114", "0.5").
std::string number_text_plain(double v) {
  // std::to_chars with no format writes the shortest text that reads back as the same double. So
  // 114 prints as "114" and 0.5 as "0.5".
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The counts the header declares: the Duration Time in whole seconds times
// the rate.
bool check_count(std::string_view name,
                 const std::vector<std::string_view>& lines,
                 bool ends_in_line_end, const KnetHeader& h, std::size_t found,
                 std::string* err) {
  // A Duration of 60 s at 100 Hz declares 6000 counts. Rounding lets a duration of 59.999 s
  // (5999.9) also declare 6000.
  const double declared_d = std::round(h.duration_s * h.sampling_hz);
  const auto declared = static_cast<std::size_t>(declared_d);
  // When the number of counts matches, a file without a final newline must still end on a whole
  // 9-character field. A last line of 72 characters passes; one of 40 means the last count was
  // cut.
  if (declared_d == static_cast<double>(found)) {
    const std::string_view last = lines.empty() ? "" : lines.back();
    if (ends_in_line_end || last.size() % kCountWidth == 0 ||
        lines.size() <= kHeaderLines) {
      return true;
    }
    *err = at(name, lines.size()) +
           "expected the last line to end after a whole count (" +
           std::to_string(kCountWidth) +
           " characters each), found it cut within one: the file is "
           "truncated";
    return false;
  }
  *err = at(name, lines.size()) + "Duration Time(s) " +
         number_text_plain(h.duration_s) + " at " +
         std::to_string(h.sampling_hz) + "Hz declares " +
         std::to_string(declared) + " counts, found " + std::to_string(found) +
         (found < declared ? ": the file is truncated"
                           : ": the file runs on past its end");
  return false;
}

// How much of a field a message about it shows.
constexpr std::size_t kShownChars = 40;

// Accepts an optional sign followed by digits only. The '+' of "+5" is dropped first because
// from_chars does not take it. "1.5", "1e3" and values beyond int64 fail.
bool parse_count(std::string_view token, std::int64_t* value) {
  std::string_view digits = token;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (!is_digits(digits)) return false;
  if (token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] =
      std::from_chars(token.data(), token.data() + token.size(), *value);
  return ec == std::errc() && end == token.data() + token.size();
}

bool parse_header(std::string_view name,
                  const std::vector<std::string_view>& lines,
                  std::array<std::string_view, kHeaderLines>* values,
                  std::string* err) {
  // Line i must begin with label i exactly, case and spacing included, and its trimmed rest must
  // pass the check for that field. The first failure stops the loop, and the message names line i
  // + 1.
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const KnetHeaderField& field = kFields[i];
    const std::string what =
        "expected the header line \"" + std::string(field.label) + "\"";
    if (i >= lines.size()) {
      *err = at(name, i + 1) + what + " (" + std::to_string(kHeaderLines) +
             " header lines come before the counts), found the end of the file";
      return false;
    }
    // For a line shorter than the label, substr returns the whole line, so the comparison simply
    // fails.
    if (lines[i].substr(0, field.label.size()) != field.label) {
      *err =
          at(name, i + 1) + what + ", found " + quoted(lines[i], kShownChars);
      return false;
    }
    const std::string_view value = trim(lines[i].substr(field.label.size()));
    if (!field.valid(value)) {
      *err = at(name, i + 1) + "expected \"" + std::string(field.label) +
             "\" followed by " + std::string(field.expected) + ", found " +
             quoted(value, kShownChars);
      return false;
    }
    (*values)[i] = value;
  }
  return true;
}

bool parse_counts(std::string_view name,
                  const std::vector<std::string_view>& lines,
                  std::vector<std::int64_t>* counts, std::string* err) {
  // Counts are taken from every line after the header and split on runs of kBlanks. The fixed
  // 9-character layout is checked only at the end of the file, and a blank line adds nothing.
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
    std::string_view rest = lines[i];
    while (true) {
      const std::size_t start = rest.find_first_not_of(kBlanks);
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const std::string_view token =
          rest.substr(0, rest.find_first_of(kBlanks));
      std::int64_t value = 0;
      if (!parse_count(token, &value)) {
        *err = at(name, i + 1) + "expected an integer count, found " +
               quoted(token, kShownChars);
        return false;
      }
      counts->push_back(value);
      // At the end of a line find_first_of gives npos, so the token is the whole remainder and
      // rest becomes empty.
      rest.remove_prefix(token.size());
    }
  }
  if (counts->empty()) {
    *err = at(name, kHeaderLines + 1) +
           "expected integer counts after the header, found none";
    return false;
  }
  return true;
}

}  // namespace

// Indexed by the enum's value, so kNS, kEW and kUD must map to 0, 1 and 2 in that order.
std::string_view component_name(Component c) {
  constexpr std::array<std::string_view, 3> kNames = {"NS", "EW", "UD"};
  return kNames[static_cast<std::size_t>(c)];
}

// Both digit groups, 1 to 3 and 4 to 6, map onto the same three directions, one group for each of
// the sensors knet_sensor tells apart. Any other text gives no component.
std::optional<Component> direction_component(std::string_view direction) {
  if (direction == "N-S" || direction == "1" || direction == "4") {
    return Component::kNS;
  }
  if (direction == "E-W" || direction == "2" || direction == "5") {
    return Component::kEW;
  }
  if (direction == "U-D" || direction == "3" || direction == "6") {
    return Component::kUD;
  }
  return std::nullopt;
}

// With the scale 7845(gal)/8223790, a count of 8223790 becomes 7845 gal. The count is multiplied
// before the division.
double count_to_gal(std::int64_t count, const KnetHeader& header) {
  return (static_cast<double>(count) * header.scale_numerator) /
         header.scale_denominator;
}

bool parse_knet_file(std::string_view name, std::string_view text,
                     const KnetReadOptions& options, KnetFile* out,
                     std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::array<std::string_view, kHeaderLines> values;
  if (!parse_header(name, lines, &values, err)) return false;

  KnetHeader& h = out->header;
  h.origin_time = values[kOriginTime];
  h.magnitude = values[kMagnitude];
  h.station_code = values[kStationCode];
  h.record_time = values[kRecordTime];
  const std::string_view rate = values[kSamplingFreq];
  // parse_rate and split_scale cannot fail here: parse_header has already accepted this same text
  // with them.
  parse_rate(rate, &h.sampling_hz);
  h.direction = values[kDirection];
  h.scale_text = values[kScaleFactor];
  split_scale(h.scale_text, &h.scale_numerator, &h.scale_denominator);

  // Only kSmprocRateHz is accepted unless allow_any_rate is set. kSamplingFreq + 1 is the 1-based
  // line number of the rate.
  if (h.sampling_hz != kSmprocRateHz && !options.allow_any_rate) {
    *err = at(name, kSamplingFreq + 1) + "sampling rate " + std::string(rate) +
           ", but smproc assumes " + std::to_string(kSmprocRateHz) +
           "Hz (0.01 s); smconvert resamples it";
    return false;
  }
  h.event_latitude = number_of(values[kLatitude]);
  h.event_longitude = number_of(values[kLongitude]);
  h.depth_km = number_of(values[kDepth]);
  h.station_latitude = number_of(values[kStationLatitude]);
  h.station_longitude = number_of(values[kStationLongitude]);
  h.station_height_m = number_of(values[kStationHeight]);
  h.duration_s = number_of(values[kDuration]);
  h.max_acc_gal = number_of(values[kMaxAcc]);
  // Cleared so that an out reused for another file does not keep the earlier counts.
  out->counts.clear();
  // A final newline frees the last line from having to end on a whole 9-character count.
  return parse_counts(name, lines, &out->counts, err) &&
         check_count(name, lines, !text.empty() && text.back() == '\n', h,
                     out->counts.size(), err);
}

// Directions 1 to 3 give sensor "1" and 4 to 6 give "2"; N-S, E-W and U-D give an empty sensor.
// knet_network_text and knet_channel map "1" to borehole, "2" to surface, and anything else to
// K-NET.
std::string knet_sensor(std::string_view direction) {
  if (direction == "1" || direction == "2" || direction == "3") return "1";
  if (direction == "4" || direction == "5" || direction == "6") return "2";
  return "";
}

std::string knet_network_text(std::string_view sensor) {
  if (sensor == "1") return "KiK-net borehole sensor";
  if (sensor == "2") return "KiK-net surface sensor";
  return "K-NET";
}

Channel knet_channel(const KnetFile& file, std::string_view source,
                     std::string_view sensor) {
  const KnetHeader& h = file.header;
  Channel c;
  c.source = source;
  // The samples start on the first line after the header.
  c.source_line = kHeaderLines + 1;
  c.format = knet_network_text(sensor);
  c.station = h.station_code;
  // Keeps the header's own text with its zone and magnitude, as in "2018/01/24 19:51:00 JST M6.3".
  c.origin = h.origin_time + " JST M" + h.magnitude;
  c.start = h.record_time + " JST";
  // The header writes its times without a zone, so " JST" is appended to give utc_from_text text
  // that names one.
  c.start_utc = utc_from_text(c.start);
  c.event.origin_time_utc = utc_from_text(h.origin_time + " JST");
  c.event.magnitude = number_of(h.magnitude);
  c.event.latitude = h.event_latitude;
  c.event.longitude = h.event_longitude;
  c.event.depth_km = h.depth_km;
  c.latitude = h.station_latitude;
  c.longitude = h.station_longitude;
  c.elevation_m = h.station_height_m;
  if (sensor == "1") c.location = "borehole";
  if (sensor == "2") c.location = "surface";
  c.name = h.direction;
  const std::optional<Component> comp = direction_component(h.direction);
  // U-D is vertical and its azimuth is left unset. Otherwise N-S gets 0 and every other direction
  // gets 90.
  c.vertical = comp == Component::kUD;
  if (!c.vertical) c.azimuth = comp == Component::kNS ? 0.0 : 90.0;
  // 100 Hz gives 0.01 s. sampling_hz is above zero in any header that parse_knet_file accepted.
  c.interval = 1.0 / h.sampling_hz;
  c.unit = "counts";
  // to_gal records the factor from counts to gal, while gal already holds each count multiplied by
  // the numerator and then divided by the denominator.
  c.to_gal = h.scale_numerator / h.scale_denominator;
  c.unit_note = "scale " + h.scale_text;
  c.state_channel = false;
  c.gal.reserve(file.counts.size());
  for (std::int64_t count : file.counts)
    c.gal.push_back(count_to_gal(count, h));
  return c;
}

}  // namespace smproc::tools
