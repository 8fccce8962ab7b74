// CSMIP/DMG V1 and V2: one block per channel, text lines, an integer and a
// real header, then the data, the block closed by a "/&" line:
//
//   Uncorrected Accelerogram Data             Processed: 08/29/18, CGS ...
//   23837-L1193-18241.36                 Start time:  8/29/18, 02:33:  .0 UTC
//   Station No. 23837   34.063N, 117.785W ...
//   Pomona - Orange Grove & Fairplex          CGS   Data: Acceleration
//   Chan  1: 360 Deg
//   No. of Points =  13400  Record Length = 67.000 sec   at 200 Samples/sec
//   Units of uncor data are sec and g.         Max  =  -.105 g, at ...
//   ... 100 integers (16 of 5 characters to a line), the reals (8 of 10: 50
//   in a V1, 100 in a V2) ...
//    13400 Accelerogram points at 200 pts/sec in units of g.  Format: (8f9.6)
//
// The station's whole name is the line after the station's. V2 blocks hold
// three data blocks, acceleration, velocity and displacement, each after
// its own count line:
//
//    15050 points of accel data equally spaced at  .020 sec, in cm/sec2.
//    (8f10.6)
//
// and state "Peak acceleration = 82.584 cm/sec/sec". The samples are read
// by their columns: values such as "  1.171726-12.626200" run together. A
// count line without its layout ("12001 POINTS OF ACCEL DATA EQUALLY SPACED
// AT .005 SEC.  (UNITS: G)") has the columns of its first data line.
//
// An old V1 of digitised film has no count line: after the reals come
// time-value pairs, as many as "NO. OF POINTS" says, in the unit of "UNITS
// OF UNCOR ACCEL ARE SEC AND G/10" (seconds and tenths of g), at uneven
// steps: they go onto an even grid as fine as the printed times
// (time_value_pairs.h).
//
// Dates are written with two-digit years ("8/29/18"): the century is the
// one that puts the year nearest a four-digit year the block's text states
// ("Rcrd of Tue Aug 28, 2018"), else 1970-2069.
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/channel_blocks.h"
#include "convert/format_readers.h"
#include "convert/magnitude_text.h"
#include "convert/orientation.h"
#include "convert/source_text.h"
#include "convert/time_value_pairs.h"

namespace smproc::tools {
namespace {

// The volumes, told by the block's first words, and their headers' sizes.
struct DmgVolume {
  std::string_view first_words;
  const char* level;
  std::size_t reals;
};
constexpr DmgVolume kVolumes[] = {
    {"Uncorrected Accelerogram", "V1 (uncorrected)", 50},
    {"Corrected Accelerogram", "V2 (corrected)", 100},
};
constexpr std::size_t kIntegers = 100;
constexpr FieldLayout kIntegerLayout{16, 5};
constexpr FieldLayout kRealLayout{8, 10};
// Text lines before the integer header, at most.
constexpr std::size_t kMostTextLines = 200;

std::string_view untrimmed_after(std::string_view line,
                                 std::string_view label) {
  const std::size_t pos = find_nocase(line, label);
  return pos == std::string_view::npos ? std::string_view()
                                       : line.substr(pos + label.size());
}

std::string_view without_stops(std::string_view s) {
  while (!s.empty() && (s.back() == '.' || s.back() == ',' || s.back() == ')'))
    s.remove_suffix(1);
  return s;
}

std::string found(const std::vector<std::string_view>& lines, std::size_t i) {
  return i < lines.size() ? shown(lines[i]) : "the end of the file";
}

bool is_block_end(std::string_view line) {
  return trim(line).substr(0, 2) == "/&";
}

// A row of the integer header: 16 whole numbers of 5 characters.
bool is_integer_row(std::string_view line) {
  const auto per_line = static_cast<std::size_t>(kIntegerLayout.per_line);
  const auto width = static_cast<std::size_t>(kIntegerLayout.width);
  if (line.size() < per_line * width) return false;
  for (std::size_t k = 0; k < per_line; ++k) {
    if (!parse_integer(line.substr(k * width, width))) return false;
  }
  return true;
}

// "34.063N," or "117.785W": degrees north or east.
std::optional<double> coordinate(std::string_view word) {
  word = without_stops(word);
  if (word.empty()) return std::nullopt;
  const char hemisphere = static_cast<char>(word.back() | 0x20);
  const std::optional<double> v = parse_real(word.substr(0, word.size() - 1));
  if (!v) return std::nullopt;
  if (hemisphere == 'n' || hemisphere == 'e') return *v;
  if (hemisphere == 's' || hemisphere == 'w') return -*v;
  return std::nullopt;
}

// What the block's text lines state.
struct DmgChannelText {
  std::string_view start;             // "8/29/18, 02:33:  .0 UTC"
  std::string_view origin;            // "06/28/92, 15:05:30.5 UTC"
  std::optional<std::size_t> points;  // "No. of Points =  13400"
  std::string_view pair_unit;         // "sec and g/10": of the values
  std::string_view peak_text;         // in peak_unit
  std::string peak_unit;
  std::optional<int> year;  // a four-digit year stated anywhere
};

// One item of the text lines: the line holding `label` gives it.
struct DmgTextItem {
  std::string_view label;
  void (*read)(const std::vector<std::string_view>& lines, std::size_t k,
               std::string_view rest, DmgChannelText* t, Channel* c);
};

void read_start(const std::vector<std::string_view>&, std::size_t,
                std::string_view rest, DmgChannelText* t, Channel* c) {
  if (!c->start.empty()) return;
  rest = trim(rest);
  t->start = trim(rest.substr(0, rest.find('(')));
  c->start = t->start;
}

void read_channel_name(const std::vector<std::string_view>&, std::size_t,
                       std::string_view rest, DmgChannelText*, Channel* c) {
  const std::size_t colon = rest.find(':');
  if (!c->name.empty() || colon == std::string_view::npos || colon >= 6) return;
  const std::vector<std::string_view> w = words(rest.substr(colon + 1));
  if (w.empty()) return;
  c->name = w[0];
  if (w.size() > 1 && starts_with_nocase(w[1], "deg")) {
    c->name += " " + std::string(w[1]);
  }
}

// "Station No. 23837   34.063N, 117.785W": code and position; the next
// line holds the whole name, up to the agency after a wide gap.
void read_station(const std::vector<std::string_view>& lines, std::size_t k,
                  std::string_view rest, DmgChannelText*, Channel* c) {
  if (!c->station.empty()) return;
  const std::vector<std::string_view> w = words(rest, " \t,");
  if (w.empty()) return;
  c->station = w[0];
  if (w.size() >= 3) {
    c->latitude = coordinate(w[1]);
    c->longitude = coordinate(w[2]);
  }
  if (k + 1 < lines.size()) {
    const std::string_view next = trim(lines[k + 1]);
    c->station_name = trim(next.substr(0, next.find("   ")));
  }
}

void read_origin(const std::vector<std::string_view>&, std::size_t,
                 std::string_view rest, DmgChannelText* t, Channel* c) {
  const std::size_t colon = rest.find(':');
  if (!c->origin.empty() || colon == std::string_view::npos) return;
  rest = trim(rest.substr(colon + 1));
  t->origin = trim(rest.substr(0, rest.find(')')));
  c->origin = t->origin;
}

// "HYPOCENTER(CIT/USGS): 34.201N,116.826W, H=7KM.  MS=6.6(NEIC), MW=6.4".
void read_hypocentre(const std::vector<std::string_view>&, std::size_t,
                     std::string_view rest, DmgChannelText*, Channel* c) {
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return;
  const std::vector<std::string_view> w = words(rest.substr(colon + 1), " \t,");
  if (w.size() >= 2) {
    c->event.latitude = coordinate(w[0]);
    c->event.longitude = coordinate(w[1]);
  }
  const std::string_view depth = untrimmed_after(rest, "H=");
  if (!depth.empty()) {
    c->event.depth_km =
        parse_real(depth.substr(0, depth.find_first_not_of(" +-.0123456789")));
  }
  if (const std::optional<StatedMagnitude> m = stated_magnitude(rest)) {
    c->event.magnitude = m->value;
    c->event.magnitude_type = m->type;
  }
}

void read_points(const std::vector<std::string_view>&, std::size_t,
                 std::string_view rest, DmgChannelText* t, Channel*) {
  const auto n = parse_integer(first_word(rest));
  if (n && *n > 0) t->points = static_cast<std::size_t>(*n);
}

// " 12000 points of instrument- and baseline-corrected accel, veloc and
// displ data" in a V2's text.
void read_corrected_points(const std::vector<std::string_view>& lines,
                           std::size_t k, std::string_view, DmgChannelText* t,
                           Channel* c) {
  read_points(lines, k, lines[k], t, c);
}

// "Units of uncor data are sec and g.  Max  =  -.105 g, at ...": the
// values' unit and the stated peak.
void read_units(const std::vector<std::string_view>&, std::size_t,
                std::string_view rest, DmgChannelText* t, Channel*) {
  t->pair_unit = without_stops(first_word(untrimmed_after(rest, "sec and ")));
  const std::string_view value = trim(untrimmed_after(rest, "Max"));
  if (value.empty() || value[0] != '=' || !t->peak_text.empty()) return;
  const std::vector<std::string_view> w = words(value.substr(1), " \t,");
  if (w.size() > 1 && parse_real(w[0])) {
    t->peak_text = w[0];
    t->peak_unit = without_stops(w[1]);
  }
}

void read_peak(const std::vector<std::string_view>&, std::size_t,
               std::string_view rest, DmgChannelText* t, Channel*) {
  const std::vector<std::string_view> w = words(rest);
  if (t->peak_text.empty() && w.size() > 1 && parse_real(w[0])) {
    t->peak_text = w[0];
    t->peak_unit = without_stops(w[1]);
  }
}

void read_filter(const std::vector<std::string_view>& lines, std::size_t k,
                 std::string_view, DmgChannelText*, Channel* c) {
  if (!c->agency_filter.empty()) return;
  for (std::string_view w : words(lines[k])) {
    if (!c->agency_filter.empty()) c->agency_filter += ' ';
    c->agency_filter += w;
  }
}

constexpr DmgTextItem kTextItems[] = {
    {"Start time:", read_start},
    {"Chan ", read_channel_name},
    {"Station No.", read_station},
    {"Station Id.", read_station},
    {"(Origin", read_origin},
    {"Hypocenter", read_hypocentre},
    {"No. of Points =", read_points},
    {"points of instrument", read_corrected_points},
    {"Units of", read_units},
    {"Peak acceleration =", read_peak},
    {"filtered with", read_filter},
};

// "15481673.CI.WLT.--.HN": event, network, station, location, band.
void read_record_id(std::string_view line, Channel* c) {
  if (!c->network.empty()) return;
  const std::string_view w = first_word(line);
  const std::size_t a = w.find('.');
  const std::size_t b = a == std::string_view::npos ? a : w.find('.', a + 1);
  if (b != std::string_view::npos && parse_integer(w.substr(0, a))) {
    c->network = w.substr(a + 1, b - a - 1);
    if (c->origin.empty()) c->origin = "event " + std::string(w.substr(0, a));
  }
}

// The first four-digit year of the line, 1900-2099.
std::optional<int> year_in(std::string_view line) {
  for (std::string_view w : words(line, " \t,")) {
    const auto y = w.size() == 4 ? parse_integer(w) : std::nullopt;
    if (y && *y >= 1900 && *y <= 2099) return static_cast<int>(*y);
  }
  return std::nullopt;
}

// The text lines up to the integer header; *pos ends on its first row.
bool read_text(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t start,
               std::size_t* pos, DmgChannelText* t, Channel* c,
               std::string* err) {
  for (*pos = start; *pos < lines.size(); ++*pos) {
    const std::string_view line = lines[*pos];
    if (is_integer_row(line) || is_block_end(line) ||
        *pos - start > kMostTextLines) {
      break;
    }
    for (const DmgTextItem& item : kTextItems) {
      const std::size_t at_label = find_nocase(line, item.label);
      if (at_label == std::string_view::npos) continue;
      item.read(lines, *pos, line.substr(at_label + item.label.size()), t, c);
    }
    read_record_id(line, c);
    if (!t->year) t->year = year_in(line);
  }
  if (*pos >= lines.size() || !is_integer_row(lines[*pos])) {
    *err = at(name, *pos + 1) +
           "expected the integer header (16 numbers of 5 characters to a "
           "line) after the channel's text lines, found " +
           found(lines, *pos);
    return false;
  }
  return true;
}

// "8/29/18, 02:33:  .0 UTC" in UTC; nothing for "To be determined".
std::optional<std::string> utc_of(std::string_view text,
                                  std::optional<int> year) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> date = words(text.substr(0, comma), "/");
  const std::vector<std::string_view> rest = words(text.substr(comma + 1));
  if (date.size() != 3 || rest.empty()) return std::nullopt;
  const std::optional<int> zone = zone_minutes(rest.back());
  std::string_view clock = trim(text.substr(comma + 1));
  clock = trim(clock.substr(0, clock.size() - rest.back().size()));
  const std::vector<std::string_view> hms = words(clock, ":");
  const auto m = parse_integer(date[0]);
  const auto d = parse_integer(date[1]);
  auto y = parse_integer(date[2]);
  if (!zone || hms.size() != 3 || !m || !d || !y || *y < 0 || *y > 9999) {
    return std::nullopt;
  }
  const auto h = parse_integer(hms[0]);
  const auto mi = parse_integer(hms[1]);
  const auto s = parse_real(hms[2]);
  if (!h || !mi || !s) return std::nullopt;
  if (*y < 100) {
    const long long near = year ? *year : 2020;
    long long full = *y + 1900;
    while (std::abs(full + 100 - near) < std::abs(full - near)) full += 100;
    y = full;
  }
  return iso_utc(
      {static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d),
       static_cast<int>(*h), static_cast<int>(*mi), *s},
      *zone);
}

// The columns of a row of numbers: as many fields as it holds, each as
// wide as the row over their number, every number within its field.
std::optional<FieldLayout> layout_of_row(std::string_view row) {
  row = row.substr(0, row.find_last_not_of(kBlanks) + 1);
  const std::vector<std::string_view> w = words(row);
  if (w.empty() || row.size() % w.size() != 0) return std::nullopt;
  const std::size_t width = row.size() / w.size();
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (trim(row.substr(k * width, width)) != w[k]) return std::nullopt;
  }
  return FieldLayout{static_cast<int>(w.size()), static_cast<int>(width)};
}

struct DmgCountLine {
  std::size_t count = 0;
  bool acceleration = false;
  double interval = 0;  // 0 when the line does not say
  std::string unit;
  std::optional<FieldLayout> layout;  // nothing: that of the first row
};

// " 13400 Accelerogram points at 200 pts/sec in units of g.  Format: (8f9.6)"
// " 15050 points of accel data equally spaced at  .020 sec, in cm/sec2.
// (8f10.6)"
// "12001 POINTS OF ACCEL DATA EQUALLY SPACED AT .005 SEC.  (UNITS: G)"
bool parse_data_line(std::string_view line, DmgCountLine* d) {
  const auto n = parse_integer(first_word(line));
  if (!n || *n < 1 || find_nocase(line, "points") == std::string_view::npos) {
    return false;
  }
  const std::size_t open = line.rfind('(');
  d->layout = open == std::string_view::npos ? std::nullopt
                                             : parse_layout(line.substr(open));
  d->count = static_cast<std::size_t>(*n);
  d->acceleration = find_nocase(line, "accel") != std::string_view::npos;
  std::string_view unit = untrimmed_after(line, "units of ");
  if (unit.empty()) unit = untrimmed_after(line, "units:");
  if (unit.empty()) unit = untrimmed_after(line, " in ");
  d->unit = without_stops(first_word(unit));
  d->interval = 0;
  if (const std::string_view rate = untrimmed_after(line, " at ");
      !rate.empty()) {
    const std::vector<std::string_view> w = words(rate);
    const auto v = w.empty() ? std::nullopt : parse_real(w[0]);
    if (v && *v > 0 && w.size() > 1) {
      if (starts_with_nocase(w[1], "pts/sec")) d->interval = 1.0 / *v;
      if (starts_with_nocase(w[1], "sec")) d->interval = *v;
    }
  }
  return true;
}

// The acceleration's unit and interval, checked against the text's points.
bool take_acceleration(std::string_view name,
                       const std::vector<std::string_view>& lines,
                       std::size_t count_line, const DmgCountLine& d,
                       const DmgChannelText& t, Channel* c, std::string* err) {
  const std::optional<double> factor = unit_to_gal(d.unit);
  if (!factor) {
    *err = at(name, count_line + 1) +
           "expected an acceleration unit (g, cm/sec2, ...) in the count "
           "line, found " +
           shown(d.unit);
    return false;
  }
  if (!(d.interval > 0) || !std::isfinite(d.interval)) {
    *err = at(name, count_line + 1) +
           "expected the sampling rate (\"at 200 pts/sec\") or interval "
           "(\"equally spaced at .020 sec\"), found " +
           shown(lines[count_line]);
    return false;
  }
  if (t.points && *t.points != d.count) {
    *err = at(name, count_line + 1) + "expected " + std::to_string(*t.points) +
           " points, as the channel's text lines declare, found a count "
           "line of " +
           std::to_string(d.count);
    return false;
  }
  c->unit = d.unit;
  c->to_gal = *factor;
  c->interval = d.interval;
  c->source_line = static_cast<int>(count_line + 2);
  return true;
}

// The data blocks after their count lines, up to the "/&" line: the first
// acceleration block is kept.
bool read_counted_blocks(std::string_view name,
                         const std::vector<std::string_view>& lines,
                         std::size_t start, std::size_t* pos,
                         const DmgChannelText& t, Channel* c,
                         std::string* err) {
  bool have_acceleration = false;
  while (*pos < lines.size() && !is_block_end(lines[*pos])) {
    DmgCountLine d;
    if (!parse_data_line(lines[*pos], &d)) {
      *err = at(name, *pos + 1) +
             "expected a data count line such as \"15050 points of accel "
             "data equally spaced at .020 sec, in cm/sec2. (8f10.6)\" or the "
             "\"/&\" end of the channel, found " +
             shown(lines[*pos]);
      return false;
    }
    const std::size_t count_line = *pos;
    const bool keep = d.acceleration && !have_acceleration;
    if (keep && !take_acceleration(name, lines, count_line, d, t, c, err)) {
      return false;
    }
    ++*pos;
    const std::optional<FieldLayout> layout =
        d.layout ? d.layout
                 : layout_of_row(*pos < lines.size() ? lines[*pos] : "");
    if (!layout) {
      *err = at(name, *pos + 1) +
             "expected a row of numbers in even columns after a count line "
             "that gives no layout, found " +
             found(lines, *pos);
      return false;
    }
    std::vector<double> values;
    if (!read_fixed_block(name, lines, pos, d.count, *layout,
                          d.acceleration ? "sample" : "value", &values, err)) {
      return false;
    }
    if (!keep) continue;
    have_acceleration = true;
    c->gal.reserve(values.size());
    for (double v : values) c->gal.push_back(v * c->to_gal);
  }
  if (!have_acceleration) {
    *err = at(name, *pos + 1) +
           "expected an acceleration block in the channel that starts on "
           "line " +
           std::to_string(start + 1) + ", found none";
    return false;
  }
  return true;
}

// Time-value pairs right after the reals: as many as the text's points,
// in the text's unit, made even.
bool read_pairs(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* pos,
                const DmgChannelText& t, Channel* c, std::string* err) {
  const std::optional<double> factor = unit_to_gal(t.pair_unit);
  if (!t.points || !factor) {
    *err = at(name, *pos + 1) +
           "expected a data count line, or time-value pairs declared by "
           "\"NO. OF POINTS = n\" and \"UNITS ... ARE SEC AND G/10\" in the "
           "text lines, found " +
           found(lines, *pos);
    return false;
  }
  const std::size_t first = *pos;
  const std::optional<FieldLayout> layout =
      layout_of_row(first < lines.size() ? lines[first] : "");
  std::vector<double> pairs;
  if (!layout) {
    *err = at(name, first + 1) +
           "expected a row of time-value pairs in even columns, found " +
           found(lines, first);
    return false;
  }
  if (!read_fixed_block(name, lines, pos, 2 * *t.points, *layout,
                        "time or value", &pairs, err)) {
    return false;
  }
  if (*pos < lines.size() && !is_block_end(lines[*pos])) {
    *err = at(name, *pos + 1) +
           "expected the \"/&\" end of the channel after " +
           std::to_string(*t.points) +
           " time-value pairs (NO. OF POINTS), found " + shown(lines[*pos]);
    return false;
  }
  // The times' last printed digit: the grid is as fine.
  const std::string_view time =
      trim(lines[first].substr(0, static_cast<std::size_t>(layout->width)));
  EvenSamples even;
  if (!even_samples(pairs, 2 * half_last_digit(time), &even, err)) {
    *err = at(name, first + 1) + *err;
    return false;
  }
  c->unit = t.pair_unit;
  c->to_gal = *factor;
  c->source_line = static_cast<int>(first + 1);
  c->interval = even.interval;
  c->gal = std::move(even.values);
  for (double& v : c->gal) v *= c->to_gal;
  c->original_samples = *t.points;
  if (even.interpolated) {
    c->notes.push_back(std::to_string(*t.points) +
                       " time-value pairs at uneven steps interpolated "
                       "linearly onto an even grid of " +
                       number_text(even.interval) + " s");
    c->changes.push_back({"interpolate", c->notes.back()});
  }
  return true;
}

// The direction, the event's and the start's times, the stated peak.
bool finish(std::string_view name, std::size_t start, const DmgChannelText& t,
            Channel* c, std::string* err) {
  const std::optional<Orientation> o = parse_orientation(c->name);
  if (c->station.empty() || !o) {
    *err = at(name, start + 1) +
           "expected the station (\"Station No. 23837\") and the channel "
           "(\"Chan  1: 360 Deg\") in the block's text lines, found " +
           (c->station.empty() ? "no station" : "channel " + shown(c->name));
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  c->start_utc = utc_of(t.start, t.year);
  c->event.origin_time_utc = utc_of(t.origin, t.year);
  if (!t.peak_text.empty()) {
    if (const std::optional<double> f = unit_to_gal(t.peak_unit)) {
      c->stated_peak = *parse_real(t.peak_text) * *f;
      c->stated_peak_tolerance = half_last_digit(t.peak_text) * *f;
    }
  }
  return true;
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  const DmgVolume* volume = nullptr;
  for (const DmgVolume& v : kVolumes) {
    if (starts_with_nocase(trim(lines[start]), v.first_words)) volume = &v;
  }
  if (volume == nullptr) {
    *err = at(name, start + 1) +
           "expected a channel starting \"Uncorrected Accelerogram Data\" or "
           "\"Corrected accelerogram\", found " +
           shown(lines[start]);
    return false;
  }
  Channel c;
  c.source = std::string(name);
  c.format = "CSMIP/DMG";
  c.processing_level = volume->level;
  DmgChannelText t;
  std::size_t pos = start;
  std::vector<double> header;
  if (!read_text(name, lines, start, &pos, &t, &c, err) ||
      !read_fixed_block(name, lines, &pos, kIntegers, kIntegerLayout,
                        "integer header value", &header, err) ||
      !read_fixed_block(name, lines, &pos, volume->reals, kRealLayout,
                        "real header value", &header, err)) {
    return false;
  }
  DmgCountLine first;
  const bool counted =
      pos < lines.size() && parse_data_line(lines[pos], &first);
  if (!(counted ? read_counted_blocks(name, lines, start, &pos, t, &c, err)
                : read_pairs(name, lines, &pos, t, &c, err)) ||
      !finish(name, start, t, &c, err)) {
    return false;
  }
  if (pos >= lines.size()) {
    *err = at(name, pos + 1) +
           "expected the \"/&\" end of the channel that starts on line " +
           std::to_string(start + 1) + ", found the end of the file";
    return false;
  }
  *i = pos + 1;
  out->push_back(std::move(c));
  return true;
}

}  // namespace

bool read_dmg(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  return read_channel_blocks(name, text, read_block, "a DMG channel block", out,
                             err);
}

}  // namespace smproc::tools
