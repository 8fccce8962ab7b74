// USC (University of Southern California, Los Angeles strong-motion array)
// Volume I and II files, one component per file.
//
// Volume I (uncorrected) holds 13 text lines of 72 columns (columns 73-80
// hold a count and a tag), 100 integers (16 of 5 characters to a line), 50
// reals (8 of 10), then time-value pairs in tenths of g, one blank column
// and 10 fields of 7 characters to a line, at the uneven steps of the film
// they were digitised from:
//
//   FILE     0 OF UNCORRECTED ACCELEROGRAM DATA OF VOLUME I:
//   NORTHRIDGE EARTHQUAKE
//   JAN 17, 1994 -1230 GMT
//   IBB102  94.170.0 N
//   STATION USC# 0017   34 06 52N, 118 22 47W
//   8510 WONDERLAND AVE., LOS ANGELES, CA
//   COMP S05W
//   ...
//   NO. OF POINTS =   7065      DURATION =  30.013 SEC
//   UNITS ARE SEC AND G/10
//
// I(28) repeats the number of points. Text after the last pair (an editor's
// trailer, an end-of-file byte) is passed over; more pairs are not.
//
// Volume II (corrected) starts with a "CORRECTED ACCELEROGRAM ... COMP N08W"
// line, then the 13 Volume I lines, more text, 100 integers, the reals, and
// three blocks, acceleration, velocity and displacement, each after its
// own count line and 8 values of 10 characters to a line:
//
//     1887 POINTS OF ACC DATA EQUALLY SPACED AT   .020 SEC.  IN UNITS
//     CM/SEC/SEC
//
// Its stated peak acceleration does not keep the data's sign.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"
#include "convert/time_value_pairs.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kTextLines = 13;
constexpr std::size_t kTextColumns = 72;
constexpr std::size_t kIntegers = 100;
constexpr FieldLayout kIntegerLayout{16, 5};
constexpr std::size_t kVolumeOneReals = 50;
constexpr FieldLayout kRealLayout{8, 10};
constexpr std::size_t kPointsInteger = 27;      // I(28)
constexpr FieldLayout kPairLayout{10, 7};       // after one blank column
constexpr double kTimeResolution = 0.001;       // times written as F7.3
constexpr FieldLayout kVolumeTwoLayout{8, 10};  // F10.3
constexpr double kVolumeTwoRounding = 0.0005;
constexpr std::size_t kMostTextLines = 40;  // Volume II's text, at most

std::string_view text_of(std::string_view line) {
  return trim(line.substr(0, kTextColumns));
}

std::optional<std::size_t> find_in_text_columns(
    const std::vector<std::string_view>& lines, std::size_t start,
    std::string_view label) {
  for (std::size_t k = start; k < start + kTextLines && k < lines.size(); ++k) {
    if (find_nocase(text_of(lines[k]), label) != std::string_view::npos) {
      return k;
    }
  }
  return std::nullopt;
}

// "34 06 52N, 118 22 47W" (degrees, minutes, seconds): degrees north and
// east; nothing for anything else.
bool dms_position(std::string_view text, std::optional<double>* latitude,
                  std::optional<double>* longitude) {
  std::string s(text);
  for (char& ch : s) {
    if (ch == ',') ch = ' ';
  }
  const std::vector<std::string_view> w = words(s);
  if (w.size() < 6) return false;
  std::optional<double> v[2];
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string_view sec = w[3 * k + 2];
    const auto d = parse_real(w[3 * k]), m = parse_real(w[3 * k + 1]);
    const auto sc =
        sec.empty() ? std::nullopt : parse_real(sec.substr(0, sec.size() - 1));
    const char side = sec.empty() ? ' ' : static_cast<char>(sec.back() & ~0x20);
    if (!d || !m || !sc || (k == 0 && side != 'N' && side != 'S') ||
        (k == 1 && side != 'E' && side != 'W')) {
      return false;
    }
    const double deg = *d + *m / 60 + *sc / 3600;
    v[k] = side == 'S' || side == 'W' ? -deg : deg;
  }
  *latitude = v[0];
  *longitude = v[1];
  return true;
}

// "JAN 17, 1994 -1230 GMT": the minute, in UTC.
std::optional<std::string> minute_utc(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string s(text);
  for (char& ch : s) {
    if (ch == ',' || ch == '-') ch = ' ';
  }
  const std::vector<std::string_view> w = words(s);
  if (w.size() < 5 || w[4] != "GMT" || w[3].size() != 4) return std::nullopt;
  const auto month = std::find(kMonths.begin(), kMonths.end(), w[0]);
  const auto day = parse_integer(w[1]), year = parse_integer(w[2]);
  const auto hhmm = parse_integer(w[3]);
  if (month == kMonths.end() || !day || !year || !hhmm || *year < 1 ||
      *year > 9999 || *day < 1 || *day > 31 || *hhmm < 0) {
    return std::nullopt;
  }
  return iso_utc(CivilTime{
      static_cast<int>(*year), static_cast<int>(month - kMonths.begin() + 1),
      static_cast<int>(*day), static_cast<int>(*hhmm / 100),
      static_cast<int>(*hhmm % 100), 0});
}

// Station position and name, epicentre, the record's start minute.
void describe(const std::vector<std::string_view>& lines, std::size_t start,
              std::size_t station_line, Channel* c) {
  dms_position(after(text_of(lines[station_line]), c->station), &c->latitude,
               &c->longitude);
  if (station_line + 1 < lines.size()) {
    c->station_name = text_of(lines[station_line + 1]);
  }
  if (const auto e = find_in_text_columns(lines, start, "EPICENTER")) {
    std::string_view where = after(text_of(lines[*e]), "EPICENTER");
    if (!where.empty() && where.front() == '-') where.remove_prefix(1);
    dms_position(where, &c->event.latitude, &c->event.longitude);
  }
  c->start_utc = minute_utc(c->start);
}

struct VolumeOneText {
  std::size_t points = 0;
  std::size_t points_line = 0;
  std::string unit;
  double to_gal = 0;
  std::size_t unit_line = 0;
};

// The 13 lines from `start`: station, component, count and unit.
bool read_text(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t start,
               VolumeOneText* t, Channel* c, std::string* err) {
  if (start + kTextLines > lines.size()) {
    *err = at(name, lines.size() + 1) + "expected the " +
           std::to_string(kTextLines) +
           " text lines of a Volume I header, found the end of the file";
    return false;
  }
  const auto station = find_in_text_columns(lines, start, "STATION USC#");
  const auto comp = find_in_text_columns(lines, start, "COMP ");
  const auto points = find_in_text_columns(lines, start, "NO. OF POINTS");
  const auto units = find_in_text_columns(lines, start, "UNITS ARE");
  if (!station || !comp || !points || !units) {
    *err = at(name, start + 1) +
           "expected \"STATION USC#\", \"COMP\", \"NO. OF POINTS\" and \"UNITS "
           "ARE\" in the " +
           std::to_string(kTextLines) + " text lines, found " +
           shown(lines[start]);
    return false;
  }
  c->network = "USC";
  c->station = first_word(after(text_of(lines[*station]), "USC#"));
  c->name = first_word(after(text_of(lines[*comp]), "COMP "));
  c->start = text_of(lines[start + 2]);
  c->origin = c->start;
  const std::optional<Orientation> o = parse_orientation(c->name);
  if (!o || c->station.empty()) {
    *err = at(name, *comp + 1) +
           "expected the station number (\"STATION USC# 0017\") and a "
           "component such as S05W or UP, found " +
           shown(text_of(lines[*comp]));
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  describe(lines, start, *station, c);
  const std::optional<double> n =
      parse_real(first_word(after(lines[*points], "NO. OF POINTS =")));
  const std::optional<std::size_t> count = n ? whole_count(*n) : std::nullopt;
  if (!count || *count < 2) {
    *err = at(name, *points + 1) + "expected \"NO. OF POINTS = n\", found " +
           shown(text_of(lines[*points]));
    return false;
  }
  t->points = *count;
  t->points_line = *points;
  t->unit = first_word(after(text_of(lines[*units]), " AND "));
  const std::optional<double> factor = unit_to_gal(t->unit);
  if (!factor) {
    *err = at(name, *units + 1) +
           "expected \"UNITS ARE SEC AND G/10\" (or another acceleration "
           "unit), found " +
           shown(text_of(lines[*units]));
    return false;
  }
  t->to_gal = *factor;
  t->unit_line = *units;
  return true;
}

bool read_integers(std::string_view name,
                   const std::vector<std::string_view>& lines, std::size_t* pos,
                   const VolumeOneText& t, std::string* err) {
  std::vector<double> ints;
  if (!read_fixed_block(name, lines, pos, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err)) {
    return false;
  }
  if (ints[kPointsInteger] != static_cast<double>(t.points)) {
    *err = at(name, *pos - 5) + "expected " + std::to_string(t.points) +
           " points in integer header value 28, as NO. OF POINTS says, found " +
           number_text(ints[kPointsInteger]);
    return false;
  }
  return true;
}

// Whether a line after the last pair holds more pairs (a padded file)
// rather than a trailer.
bool holds_pairs(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  return !w.empty() && parse_real(w[0]).has_value();
}

bool read_pairs(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t pos,
                const VolumeOneText& t, Channel* c, std::string* err) {
  std::vector<std::string_view> shifted;  // without the blank first column
  shifted.reserve(lines.size());
  for (std::string_view line : lines) {
    shifted.push_back(line.empty() ? line : line.substr(1));
  }
  std::vector<double> pairs;
  const std::size_t first = pos;
  if (!read_fixed_block(name, shifted, &pos, 2 * t.points, kPairLayout,
                        "time or value", &pairs, err)) {
    return false;
  }
  for (std::size_t k = pos; k < lines.size(); ++k) {
    if (holds_pairs(lines[k])) {
      *err =
          at(name, k + 1) + "expected the end of the data after " +
          std::to_string(t.points) +
          " time-value pairs (NO. OF POINTS), found more: " + shown(lines[k]);
      return false;
    }
  }
  EvenSamples even;
  if (!even_samples(pairs, kTimeResolution, &even, err)) {
    *err = at(name, first + 1) + *err;
    return false;
  }
  c->source_line = static_cast<int>(first + 1);
  take_even_samples(std::move(even), t.to_gal, t.points, c);
  return true;
}

bool read_volume_one(std::string_view name,
                     const std::vector<std::string_view>& lines, Channel* c,
                     std::string* err) {
  VolumeOneText t;
  std::size_t pos = kTextLines;
  std::vector<double> reals;
  if (!read_text(name, lines, 0, &t, c, err) ||
      !read_integers(name, lines, &pos, t, err) ||
      !read_fixed_block(name, lines, &pos, kVolumeOneReals, kRealLayout,
                        "real header value", &reals, err)) {
    return false;
  }
  c->format = "USC Volume I";
  c->processing_level = "Volume I (uncorrected)";
  c->unit = t.unit;
  c->to_gal = t.to_gal;
  return read_pairs(name, lines, pos, t, c, err);
}

struct CountLine {
  std::size_t count = 0;
  double interval = 0;
  std::string unit;
  bool acceleration = false;
};

// "  1887 POINTS OF ACC DATA EQUALLY SPACED AT   .020 SEC.  IN UNITS
// CM/SEC/SEC"
bool parse_count_line(std::string_view line, CountLine* out) {
  const std::vector<std::string_view> w = words(line);
  const long long n = w.empty() ? 0 : parse_integer(w[0]).value_or(0);
  const double dt =
      parse_real(first_word(after(line, "SPACED AT"))).value_or(0);
  if (n < 2 || find_nocase(line, "POINTS OF") == std::string_view::npos ||
      !(dt > 0)) {
    return false;
  }
  out->count = static_cast<std::size_t>(n);
  out->interval = dt;
  out->unit = first_word(after(line, "IN UNITS"));
  out->acceleration = find_nocase(line, "OF ACC") != std::string_view::npos;
  return true;
}

bool is_integer_line(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != static_cast<std::size_t>(kIntegerLayout.per_line))
    return false;
  for (std::string_view s : w) {
    if (!parse_integer(s)) return false;
  }
  return true;
}

// Passes the text, the integers and the reals up to the first count line.
bool find_first_block(std::string_view name,
                      const std::vector<std::string_view>& lines,
                      std::size_t* pos, std::string* err) {
  std::size_t k = 1 + kTextLines;
  const std::size_t last = std::min(lines.size(), k + kMostTextLines);
  while (k < last && !is_integer_line(lines[k])) ++k;
  std::vector<double> ints;
  if (k >= last) {
    *err = at(name, last + 1) +
           "expected the integer header values (16 of 5 characters to a line) "
           "after the text lines, found " +
           (last < lines.size() ? shown(lines[last]) : "the end of the file");
    return false;
  }
  if (!read_fixed_block(name, lines, &k, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err)) {
    return false;
  }
  CountLine count;
  for (; k < lines.size() && !parse_count_line(lines[k], &count); ++k) {
    for (std::string_view w : words(lines[k])) {
      if (!parse_real(w)) {
        *err = at(name, k + 1) +
               "expected real header values or the acceleration count line "
               "(\"1887 POINTS OF ACC DATA EQUALLY SPACED AT .020 SEC. IN "
               "UNITS CM/SEC/SEC\"), found " +
               shown(lines[k]);
        return false;
      }
    }
  }
  *pos = k;
  return true;
}

// "  1887  INSTRUMENT AND BASELINE CORRECTED DATA": the count the blocks
// must have.
std::optional<std::size_t> corrected_count(
    const std::vector<std::string_view>& lines) {
  for (std::size_t k = 1 + kTextLines;
       k < lines.size() && k < 2 * kMostTextLines; ++k) {
    if (find_nocase(lines[k], "CORRECTED DATA") != std::string_view::npos) {
      const auto n = parse_integer(first_word(lines[k]));
      if (n && *n > 0) return static_cast<std::size_t>(*n);
    }
  }
  return std::nullopt;
}

bool read_blocks(std::string_view name,
                 const std::vector<std::string_view>& lines, std::size_t pos,
                 std::optional<std::size_t> declared, Channel* c,
                 std::string* err) {
  bool have_acceleration = false;
  for (std::size_t block = 0; block < 3; ++block) {
    CountLine count;
    if (pos >= lines.size() || !parse_count_line(lines[pos], &count) ||
        (declared && count.count != *declared)) {
      *err = at(name, pos + 1) + "expected the count line of block " +
             std::to_string(block + 1) +
             " of 3 (acceleration, velocity, displacement)" +
             (declared ? ", " + std::to_string(*declared) + " points" : "") +
             ", found " +
             (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
      return false;
    }
    ++pos;
    std::vector<double> values;
    if (!read_fixed_block(name, lines, &pos, count.count, kVolumeTwoLayout,
                          count.acceleration ? "sample" : "value", &values,
                          err)) {
      return false;
    }
    if (!count.acceleration || have_acceleration) continue;
    const std::optional<double> factor = unit_to_gal(count.unit);
    if (!factor) {
      *err = at(name, pos - (count.count + 7) / 8) +
             "expected an acceleration unit in the count line, found " +
             shown(count.unit);
      return false;
    }
    have_acceleration = true;
    c->unit = count.unit;
    c->to_gal = *factor;
    c->interval = count.interval;
    c->gal = std::move(values);
    for (double& v : c->gal) v *= *factor;
  }
  if (!expect_blank_to_end(name, lines, pos, "the displacement block", err)) {
    return false;
  }
  if (!have_acceleration) {
    *err = at(name, 1) + "expected an acceleration block, found none";
    return false;
  }
  return true;
}

void stated_peak(const std::vector<std::string_view>& lines, Channel* c) {
  for (std::size_t k = 1 + kTextLines;
       k < lines.size() && k < 2 * kMostTextLines; ++k) {
    const std::vector<std::string_view> w =
        words(after(lines[k], "PEAK ACCELERATION ="));
    if (w.size() < 2) continue;
    const std::optional<double> p = parse_real(w[0]);
    const std::optional<double> f = unit_to_gal(w[1]);
    if (p && f) {
      c->stated_peak = *p * *f;
      // The samples are written to 0.001: the stated peak rounds to them.
      c->stated_peak_tolerance =
          std::max(half_last_digit(w[0]), kVolumeTwoRounding) * *f;
      c->peak_unsigned = true;
    }
    return;
  }
}

// "ACCELEROGRAM IS BAND-PASS FILTERED BETWEEN  .225- .325 AND 25.00-27.00
// HZ." and "MAGNITUDE =  6.7    EPICENTRAL DISTANCE = ...".
void describe_volume_two(const std::vector<std::string_view>& lines,
                         Channel* c) {
  for (std::size_t k = 1 + kTextLines;
       k < lines.size() && k < 2 * kMostTextLines; ++k) {
    const std::string_view text = trim(lines[k]);  // 80 columns of text
    const std::string_view band = after(text, "FILTERED BETWEEN");
    if (!band.empty() && c->agency_filter.empty()) {
      c->agency_filter = "band-pass " + std::string(band);
    }
    const std::string_view m = after(text, "MAGNITUDE =");
    if (!m.empty() && !c->event.magnitude) {
      c->event.magnitude = parse_real(first_word(m));
    }
  }
}

bool read_volume_two(std::string_view name,
                     const std::vector<std::string_view>& lines, Channel* c,
                     std::string* err) {
  VolumeOneText t;
  std::size_t pos = 0;
  if (!read_text(name, lines, 1, &t, c, err) ||
      !find_first_block(name, lines, &pos, err)) {
    return false;
  }
  c->format = "USC Volume II";
  c->processing_level = "Volume II (corrected)";
  c->source_line = static_cast<int>(pos + 2);
  if (!read_blocks(name, lines, pos, corrected_count(lines), c, err)) {
    return false;
  }
  stated_peak(lines, c);
  describe_volume_two(lines, c);
  return true;
}

}  // namespace

bool read_usc(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  Channel c;
  c.source = std::string(name);
  const bool volume_two =
      !lines.empty() && starts_with_nocase(trim(lines[0]), "CORRECTED");
  if (!(volume_two ? read_volume_two(name, lines, &c, err)
                   : read_volume_one(name, lines, &c, err))) {
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
