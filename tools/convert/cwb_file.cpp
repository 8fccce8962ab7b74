// Taiwan CWB (Central Weather Bureau) ASCII: "#Key: value" header lines,
// then one line per sample time with the time and the three components in
// the columns the header names:
//
//   #Origin Time(GMT+08): 2018/02/06-23:50:42
//   #StationCode: EAS
//   #StartTime(GMT+08): 2018/02/06-23:50:29.000
//   #RecordLength(sec): 120
//   #SampleRate(Hz): 50
//   #AmplitudeUnit:  gal. DCoffset(corr)
//   #AmplitudeMAX. U:    0.658~   -0.837
//   #DataSequence: Time U(+); N(+); E(+)
//   #Data: 4F10.3
//        0.000     0.000     0.000     0.000
//
// The file states no count: the record length times the rate is the
// number of rows. Times are local, in the zone the keys name.
#include <algorithm>
#include <cmath>
#include <map>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// Text views the same characters as the header line it was cut from, so it stays valid only while
// the text given to read_cwb does; line is kept 0-based and turned into a 1-based line number by
// adding 1 wherever an error is reported.
struct HeaderValue {
  std::string_view text;
  std::size_t line = 0;  // 0-based
};

// "#Key: value" lines up to the first data line; keys without the '#'.
struct CwbHeader {
  // The transparent std::less<> lets find_key and others compare string_view keys without building
  // strings; emplace never overwrites, so when a key is repeated the first line's value is the one
  // kept.
  std::map<std::string, HeaderValue, std::less<>> values;
  std::size_t data_line = 0;  // 0-based index of the first data line
};

// Reads the header and locates the data. For example, "#SampleRate(Hz): 50" gives the key
// "SampleRate(Hz)" and the value "50".
CwbHeader read_header(const std::vector<std::string_view>& lines) {
  CwbHeader h;
  std::size_t i = 0;
  // Blank lines are skipped, the first line not starting with '#' ends the header, and '#' lines
  // with no colon are ignored. The split is at the first colon, so the later colons of "#Origin
  // Time(GMT+08): 2018/02/06-23:50:42" stay in the value.
  for (; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty()) continue;
    if (line.front() != '#') break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    h.values.emplace(std::string(trim(line.substr(1, colon - 1))),
                     HeaderValue{trim(line.substr(colon + 1)), i});
  }
  // If every line is blank or a header line, data_line equals lines.size(), and the row check then
  // finds no rows.
  h.data_line = i;
  return h;
}

// The value of the first key that starts with `prefix` ("StartTime" finds
// "StartTime(GMT+08)"), and the key itself.
const HeaderValue* find_key(const CwbHeader& h, std::string_view prefix,
                            std::string_view* key = nullptr) {
  // The map is walked in sorted key order, not file order, with a case-insensitive prefix test. So
  // the prefix "Data" finds "Data" and not "DataSequence", because "Data" sorts first.
  for (const auto& [k, v] : h.values) {
    if (starts_with_nocase(k, prefix)) {
      if (key) *key = k;
      return &v;
    }
  }
  return nullptr;
}

// Looks up a key every layout needs. A missing key is reported at the first data line, where the
// header ended without it.
bool require_key(std::string_view name, const CwbHeader& h,
                 std::string_view prefix, std::string_view example,
                 const HeaderValue** out, std::string* err) {
  *out = find_key(h, prefix);
  if (*out) return true;
  *err = at(name, h.data_line + 1) + "expected the header line \"#" +
         std::string(example) + "\" before the data, found none";
  return false;
}

// "Time U(+); N(+); E(+)": the column titles, without the signs.
std::vector<std::string> column_titles(std::string_view sequence) {
  // Semicolons become spaces so that "U(+);" splits like "U(+)". Each word is then cut at its '(':
  // "Time U(+); N(+); E(+)" gives "Time", "U", "N", "E". A word with no '(' is kept whole.
  std::vector<std::string> titles;
  std::string s(sequence);
  std::replace(s.begin(), s.end(), ';', ' ');
  for (std::string_view w : words(s)) {
    titles.emplace_back(w.substr(0, w.find('(')));
  }
  return titles;
}

// What a key holds in brackets: the time zone of "StartTime(GMT+08)", the
// unit of "Depth(km)"; "" when none.
std::string_view zone_of(std::string_view key) {
  // Takes the text between the first '(' and the last ')'. A key missing either bracket, or with
  // ')' before '(', yields the empty view.
  const std::size_t open = key.find('('), close = key.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos ||
      close < open) {
    return {};
  }
  return key.substr(open + 1, close - open - 1);
}

// rows comes from RecordLength × SampleRate, interval is 1/SampleRate in seconds, to_gal scales
// the file's values to gal, and unit is the unit word with its trailing dots removed.
struct CwbDataLayout {
  std::size_t rows = 0;
  double interval = 0;
  std::vector<std::string> titles;
  FieldLayout fields;
  double to_gal = 1;
  std::string unit;
};

bool read_layout(std::string_view name, const CwbHeader& h, CwbDataLayout* l,
                 std::string* err) {
  const HeaderValue *length, *rate, *unit, *sequence, *data;
  if (!require_key(name, h, "RecordLength", "RecordLength(sec): 120", &length,
                   err) ||
      !require_key(name, h, "SampleRate", "SampleRate(Hz): 50", &rate, err) ||
      !require_key(name, h, "AmplitudeUnit", "AmplitudeUnit: gal.", &unit,
                   err) ||
      !require_key(name, h, "DataSequence",
                   "DataSequence: Time U(+); N(+); E(+)", &sequence, err) ||
      !require_key(name, h, "Data", "Data: 4F10.3", &data, err)) {
    return false;
  }
  // Example: 120 s at 50 Hz gives whole_count(6000), so 6000 rows. A product whole_count does not
  // accept, a rate that is zero, negative or NaN (the !(x > 0) form catches NaN), or zero rows is
  // reported on the RecordLength line.
  const std::optional<double> seconds = parse_real(length->text);
  const std::optional<double> hz = parse_real(rate->text);
  const std::optional<std::size_t> rows =
      seconds && hz ? whole_count(*seconds * *hz) : std::nullopt;
  if (!hz || !(*hz > 0) || !rows || *rows < 1) {
    *err = at(name, length->line + 1) +
           "expected a record length and a sampling rate whose product is a "
           "whole number of samples, found " +
           shown(length->text) + " s at " + shown(rate->text) + " Hz";
    return false;
  }
  l->rows = *rows;
  l->interval = 1.0 / *hz;
  // Only the first word of the unit value counts: "gal. DCoffset(corr)" passes "gal." to
  // unit_to_gal, and the stored unit becomes "gal".
  const std::vector<std::string_view> unit_words = words(unit->text);
  const std::optional<double> factor =
      unit_words.empty() ? std::nullopt : unit_to_gal(unit_words[0]);
  if (!factor) {
    *err = at(name, unit->line + 1) +
           "expected an acceleration unit (gal, cm/s^2, g ...), found " +
           shown(unit->text);
    return false;
  }
  l->unit = unit_words[0];
  while (!l->unit.empty() && l->unit.back() == '.') l->unit.pop_back();
  l->to_gal = *factor;
  l->titles = column_titles(sequence->text);
  const std::optional<FieldLayout> fields = parse_layout(data->text);
  // The sequence must name exactly four columns, the first starting with "time" in any case, and
  // the Data layout must hold the same number per line, as "4F10.3" does.
  if (!fields || l->titles.size() != 4 ||
      static_cast<std::size_t>(fields->per_line) != l->titles.size() ||
      !starts_with_nocase(l->titles[0], "time")) {
    *err = at(name, data->line + 1) +
           "expected a time column and three components (\"DataSequence: "
           "Time U(+); N(+); E(+)\", \"Data: 4F10.3\"), found " +
           shown(sequence->text) + " and " + shown(data->text);
    return false;
  }
  l->fields = *fields;
  return true;
}

// The declared rows must all be there: a file cut short is refused here,
// before its rows are read.
bool check_row_count(std::string_view name,
                     const std::vector<std::string_view>& lines,
                     std::size_t first, const CwbDataLayout& l,
                     std::string* err) {
  // Only non-blank lines are counted. More lines than declared pass this check; anything left
  // after the declared rows is handled by check_end. The shortfall is reported one line past the
  // end of the file.
  std::size_t rows = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!trim(lines[i]).empty()) ++rows;
  }
  if (rows >= l.rows) return true;
  *err = at(name, lines.size() + 1) + "expected " + std::to_string(l.rows) +
         " rows of data (RecordLength times SampleRate), found " +
         std::to_string(rows) + " and the end of the file";
  return false;
}

// Each row's time must be the first row's plus whole intervals: a row
// missing or repeated in the middle shows here.
bool check_times(std::string_view name, const CwbDataLayout& l,
                 const std::vector<double>& values, std::size_t first_line,
                 std::string* err) {
  // Values are stored four to a row, with the time at r*4. Each time is measured against the first
  // row's time plus r intervals, not against the previous row, so small errors cannot add up. At
  // 50 Hz the tolerance is 0.01 s: if row 3 holds 0.08 instead of 0.06 because a row is missing,
  // the check fails. A NaN time also fails.
  for (std::size_t r = 0; r < l.rows; ++r) {
    const double t = values[r * 4];
    const double expected = values[0] + static_cast<double>(r) * l.interval;
    if (!(std::abs(t - expected) < l.interval / 2)) {
      *err = at(name, first_line + r + 1) + "expected the time " +
             number_text(expected) + " s (one row every " +
             number_text(l.interval) + " s), found " + number_text(t) + " s";
      return false;
    }
  }
  return true;
}

bool check_end(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t pos,
               const CwbDataLayout& l, std::string* err) {
  // pos has already been moved past the declared rows by read_fixed_block, so this checks what
  // follows them.
  return expect_blank_to_end(
      name, lines, pos,
      std::to_string(l.rows) + " rows (RecordLength times SampleRate)", err);
}

// "0.658~   -0.837": the largest and the smallest value; the peak is the
// one of larger magnitude.
void stated_peak(const CwbHeader& h, std::string_view title, double to_gal,
                 Channel* c) {
  // The key is, for example, "AmplitudeMAX. U" for the U column. In "0.658~   -0.837" the value
  // after '~' has the larger magnitude, so the stated peak is -0.837 × to_gal; on a tie the value
  // before '~' is kept. A missing key, a missing '~' or an unparsable number leaves the channel's
  // stated peak unset.
  const HeaderValue* v = find_key(h, "AmplitudeMAX. " + std::string(title));
  if (!v) return;
  const std::size_t tilde = v->text.find('~');
  if (tilde == std::string_view::npos) return;
  const std::string_view hi = trim(v->text.substr(0, tilde));
  const std::string_view lo = trim(v->text.substr(tilde + 1));
  const std::optional<double> a = parse_real(hi), b = parse_real(lo);
  if (!a || !b) return;
  const bool low = std::abs(*b) > std::abs(*a);
  c->stated_peak = (low ? *b : *a) * to_gal;
  // The tolerance comes from the digits of the chosen text itself, scaled to gal like the peak.
  c->stated_peak_tolerance = half_last_digit(low ? lo : hi) * to_gal;
}

// The header's own time text with the key's bracketed zone appended, for example
// "2018/02/06-23:50:29.000 (GMT+08)". It returns "" when the key is missing or its value is empty.
std::string timed(const CwbHeader& h, std::string_view prefix) {
  std::string_view key;
  const HeaderValue* v = find_key(h, prefix, &key);
  if (!v || v->text.empty()) return "";
  const std::string_view zone = zone_of(key);
  return std::string(v->text) +
         (zone.empty() ? "" : " (" + std::string(zone) + ")");
}

// "GMT+08" -> 480, "GMT-03:30" -> -210; "UTC"/"GMT" -> 0.
std::optional<int> zone_offset(std::string_view zone) {
  // Plain names that zone_minutes accepts come back unchanged. Otherwise the part before the first
  // sign must be such a name, and the rest is hours and optional minutes. For "GMT-03:30" that is
  // 3*60+30 = 210, negated to -210. Hours above 14 or minutes above 59 are rejected.
  if (const std::optional<int> plain = zone_minutes(zone)) return plain;
  const std::size_t sign = zone.find_first_of("+-");
  if (sign == std::string_view::npos || !zone_minutes(zone.substr(0, sign))) {
    return std::nullopt;
  }
  const std::string_view hhmm = zone.substr(sign + 1);
  const std::size_t colon = hhmm.find(':');
  const std::optional<long long> h = parse_integer(hhmm.substr(0, colon));
  const std::optional<long long> m =
      colon == std::string_view::npos ? 0
                                      : parse_integer(hhmm.substr(colon + 1));
  if (!h || !m || *h > 14 || *m > 59 || *m < 0 || *h < 0) return std::nullopt;
  const int minutes = static_cast<int>(*h * 60 + *m);
  return zone[sign] == '-' ? -minutes : minutes;
}

// "2018/02/06-23:50:29.000" in the key's zone, as UTC.
std::optional<std::string> utc_of(const CwbHeader& h, std::string_view prefix) {
  // Returns nothing when the key is absent or its bracketed zone cannot be read. The first '-'
  // separates date from clock, since the date uses slashes, so "2018/02/06-23:50:29.000" becomes
  // "2018/02/06 23:50:29.000" before conversion with the offset in minutes.
  std::string_view key;
  const HeaderValue* v = find_key(h, prefix, &key);
  const std::optional<int> zone = zone_offset(zone_of(key));
  if (!v || !zone) return std::nullopt;
  std::string text(v->text);
  const std::size_t dash = text.find('-');
  if (dash != std::string::npos) text[dash] = ' ';
  return utc_from_text(text, *zone);
}

// Gives nothing when the key is missing or its value is not a number.
std::optional<double> number_at(const CwbHeader& h, std::string_view prefix) {
  const HeaderValue* v = find_key(h, prefix);
  return v ? parse_real(v->text) : std::nullopt;
}

// Station and event for the record description.
void describe(const CwbHeader& h, Channel* c) {
  if (const HeaderValue* n = find_key(h, "StationName")) {
    c->station_name = n->text;
  }
  // These prefixes include the bracketed unit, so a key written with a different unit in brackets
  // is not found and its field stays empty.
  c->latitude = number_at(h, "StationLatitude(N)");
  c->longitude = number_at(h, "StationLongitude(E)");
  c->start_utc = utc_of(h, "StartTime");
  c->event.origin_time_utc = utc_of(h, "Origin Time");
  c->event.latitude = number_at(h, "EpicenterLatitude(N)");
  c->event.longitude = number_at(h, "EpicenterLongitude(E)");
  c->event.depth_km = number_at(h, "Depth(km)");
  std::string_view key;
  // The bracket text is the magnitude type, as in "Magnitude(Ml)". It is stored only when the
  // value parses.
  if (const HeaderValue* m = find_key(h, "Magnitude", &key)) {
    c->event.magnitude = parse_real(m->text);
    const std::string_view type = zone_of(key);  // "Magnitude(Ml)"
    if (c->event.magnitude && !type.empty()) {
      c->event.magnitude_type = std::string(type);
    }
  }
}

bool make_channels(std::string_view name, const CwbHeader& h,
                   const CwbDataLayout& l, const std::vector<double>& values,
                   std::size_t first_line, std::vector<Channel>* out,
                   std::string* err) {
  // Columns 1 to 3 become channels, skipping the time column. "U" is taken as vertical with no
  // azimuth; other titles go through parse_orientation.
  const HeaderValue* code = find_key(h, "StationCode");
  for (std::size_t k = 1; k < l.titles.size(); ++k) {
    const std::optional<Orientation> o = l.titles[k] == "U"
                                             ? Orientation{true, std::nullopt}
                                             : parse_orientation(l.titles[k]);
    if (!o) {
      *err = at(name, find_key(h, "DataSequence")->line + 1) +
             "expected the components U, N and E, found " + shown(l.titles[k]);
      return false;
    }
    Channel c;
    c.source = std::string(name);
    // Points at the first data line, 1-based, which holds the first sample of every component.
    c.source_line = static_cast<int>(first_line + 1);
    c.format = "CWB";
    c.station = code ? code->text : std::string_view();
    c.origin = timed(h, "Origin Time");
    c.start = timed(h, "StartTime");
    c.name = l.titles[k];
    c.vertical = o->vertical;
    c.azimuth = o->azimuth;
    c.interval = l.interval;
    c.unit = l.unit;
    c.to_gal = l.to_gal;
    c.gal.reserve(l.rows);
    // Sample r of component k sits at r*4 + k in the row-major values.
    for (std::size_t r = 0; r < l.rows; ++r) {
      c.gal.push_back(values[r * 4 + k] * l.to_gal);
    }
    stated_peak(h, l.titles[k], l.to_gal, &c);
    // The header is shared, so each of the three channels gets the same station and event
    // description.
    describe(h, &c);
    out->push_back(std::move(c));
  }
  return true;
}

}  // namespace

// The steps run in this order: header, layout, StationCode, row count, the rows*4 fixed-width
// values, the times, the text after the rows, and finally the channels appended to out.
bool read_cwb(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  const CwbHeader header = read_header(lines);
  CwbDataLayout layout;
  if (!read_layout(name, header, &layout, err)) return false;
  if (!find_key(header, "StationCode")) {
    *err = at(name, header.data_line + 1) +
           "expected the header line \"#StationCode: EAS\", found none";
    return false;
  }
  std::size_t pos = header.data_line;
  std::vector<double> values;
  // Counting rows before reading them means a file cut short is reported as too few rows, with the
  // declared count, rather than failing in the middle of read_fixed_block.
  if (!check_row_count(name, lines, pos, layout, err) ||
      !read_fixed_block(name, lines, &pos, layout.rows * 4, layout.fields,
                        "value", &values, err) ||
      !check_times(name, layout, values, header.data_line, err) ||
      !check_end(name, lines, pos, layout, err)) {
    return false;
  }
  return make_channels(name, header, layout, values, header.data_line, out,
                       err);
}

}  // namespace smproc::tools
