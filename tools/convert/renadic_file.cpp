// RENADIC (Universidad de Chile) V1: one block per channel, each of 13
// text lines, 100 integers (16 of 5 characters to a line), 50 reals (8 of
// 10), then time-value pairs (10 fields of 7 characters to a line) and a
// "/&" line:
//
//   UNCORRECTED ACCELEROGRAM DATA              PROCESSED: 06/30/2011
//   0911131
//   11/13/2009 3:05:27 (GMT)                (ORIGIN: 11/13/2009 3:05:27 GMT)
//                                      TRIGGER TIME: 11/13/2009 3:06:17.600 GMT
//   STATION NO.         18.483S   70.314W  ETNA      S/N  815 (4  CHNS OF 4  AT
//   STA) ARICA S/N 815 CHAN  1: NS       (STA CHN:  1) UNIVERSIDAD DE CHILE -
//   RENADIC HYPOCENTER:   0.000N    0.000E  H=   0.0KM   ML= 0.00 INSTR PERIOD
//   = 0.0195 SEC,  DAMPING =0.6500,  SENSITIVITY =2.508 VDC/G NO. OF POINTS =
//   26600  RECORD LENGTH =133.000 SEC UNITS OF UNCOR ACCEL ARE SEC AND G/10.
//   MAX  =  0.052 G, AT  14.100 SEC RMS ACCEL OF COMPLETE RECORD = 0.005 G
//
// I(28) repeats the number of points. The "MAX" is in g; its time counts
// from the trigger, the pairs' times from the record start. Channels L and
// T (longitudinal, transverse) have no stated azimuth. Text is Latin-1.
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/channel_blocks.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"
#include "convert/time_value_pairs.h"

namespace smproc::tools {
namespace {

// Each block opens with this many text lines. lines[start + 2] and lines[start + 5] index into
// them.
constexpr std::size_t kTextLines = 13;
constexpr std::size_t kIntegers = 100;
// The layouts read as {fields per line, characters per field}, matching 16 integers of 5
// characters, 8 reals of 10 and 10 pair fields of 7.
constexpr FieldLayout kIntegerLayout{16, 5};
constexpr std::size_t kReals = 50;
constexpr FieldLayout kRealLayout{8, 10};
// Zero-based index of the one-based I(28), which repeats the number of points.
constexpr std::size_t kPointsInteger = 27;  // I(28)
constexpr FieldLayout kPairLayout{10, 7};
// Passed to even_samples as the resolution of the written times, which have three decimals.
constexpr double kTimeResolution = 0.001;  // times written as F7.3

// Latin-1 text as UTF-8.
std::string utf8(std::string_view latin1) {
  // A Latin-1 byte is its own code point. Bytes below 0x80 are copied, and others become two UTF-8
  // bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  std::string out;
  for (const char ch : latin1) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Values read from a block's text lines. read_headers checks the integer header against them, and
// read_pairs and read_block scale with them.
struct RenadicBlockText {
  std::size_t points = 0;
  std::size_t points_line = 0;
  std::string unit;
  double to_gal = 0;
  std::string_view peak;   // "0.052"
  double peak_to_gal = 0;  // its unit's factor; 0 when not known
};

bool read_counts(std::string_view name,
                 const std::vector<std::string_view>& lines, std::size_t start,
                 RenadicBlockText* t, std::string* err) {
  // Both phrases are looked up among the block's kTextLines text lines, not at fixed positions.
  const auto points = find_text_line(lines, start, kTextLines, "NO. OF POINTS");
  const auto units = find_text_line(lines, start, kTextLines, "UNITS OF");
  // When both lines are missing, the message reports the count line.
  if (!points || !units) {
    *err = at(name, start + 1) +
           "expected \"NO. OF POINTS =\" and \"UNITS OF UNCOR ACCEL ARE SEC "
           "AND G/10.\" in the block's " +
           std::to_string(kTextLines) + " text lines, found " +
           (points ? "no unit line" : "no count line");
    return false;
  }
  const std::optional<double> n =
      parse_real(first_word(after(lines[*points], "NO. OF POINTS =")));
  const std::optional<std::size_t> count = n ? whole_count(*n) : std::nullopt;
  // A count that is not a whole number, or is below two, fails here.
  if (!count || *count < 2) {
    *err = at(name, *points + 1) + "expected \"NO. OF POINTS = n\", found " +
           shown(lines[*points]);
    return false;
  }
  t->points = *count;
  t->points_line = *points;
  // The unit is the first word after " AND ", with trailing dots removed: "G/10." becomes "G/10".
  std::string_view unit = first_word(after(lines[*units], " AND "));
  while (!unit.empty() && unit.back() == '.') unit.remove_suffix(1);
  const std::optional<double> factor = unit_to_gal(unit);
  if (!factor) {
    *err = at(name, *units + 1) +
           "expected \"UNITS OF UNCOR ACCEL ARE SEC AND G/10.\" (or another "
           "acceleration unit), found " +
           shown(lines[*units]);
    return false;
  }
  t->unit = unit;
  t->to_gal = *factor;
  // "MAX  =  0.052 G, AT  14.100 SEC"
  const std::vector<std::string_view> peak =
      words(after(lines[*units], "MAX  ="));
  if (peak.size() > 1) {
    std::string_view u = peak[1];
    while (!u.empty() && (u.back() == ',' || u.back() == '.'))
      u.remove_suffix(1);
    t->peak = peak[0];
    t->peak_to_gal = unit_to_gal(u).value_or(0);
  }
  return true;
}

bool read_text(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t start,
               RenadicBlockText* t, Channel* c, std::string* err) {
  // Checked before any of the text lines is indexed.
  if (start + kTextLines > lines.size()) {
    *err = at(name, lines.size() + 1) + "expected the " +
           std::to_string(kTextLines) +
           " text lines of a RENADIC block, found the end of the file";
    return false;
  }
  const auto chan = find_text_line(lines, start, kTextLines, "CHAN ");
  // The sixth text line, trimmed, is the station text. It is split at " S/N" below.
  const std::string_view station = trim(lines[start + 5]);
  std::string_view channel;
  if (chan) {
    // The channel is the first word after the colon: "CHAN  1: NS" gives "NS".
    const std::string_view s = after(lines[*chan], "CHAN ");
    const std::size_t colon = s.find(':');
    if (colon != std::string_view::npos)
      channel = first_word(s.substr(colon + 1));
  }
  // L and T bypass parse_orientation. They are taken as horizontal with no azimuth.
  const bool sideways = channel == "L" || channel == "T";
  const std::optional<Orientation> o =
      sideways ? Orientation{false, std::nullopt} : parse_orientation(channel);
  // The error points at the channel line when one was found, otherwise at the block's first line.
  if (!o || station.empty()) {
    *err = at(name, chan ? *chan + 1 : start + 1) +
           "expected the channel (\"CHAN  1: NS\", L, T, V, EW ...) and the "
           "station name on line 6 of the block, found " +
           (chan ? shown(lines[*chan]) : "no channel line");
    return false;
  }
  c->name = channel;
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  // "ARICA S/N 815": the station's name, then the recorder's serial.
  const std::size_t serial = find_nocase(station, " S/N");
  c->station = utf8(trim(station.substr(0, serial)));
  const std::string_view when = lines[start + 2];
  // From "11/13/2009 3:05:27 (GMT)   (ORIGIN: 11/13/2009 3:05:27 GMT)", start becomes "11/13/2009
  // 3:05:27". Origin becomes "11/13/2009 3:05:27 GMT" once its closing parenthesis is dropped.
  c->start = trim(when.substr(0, when.find('(')));
  c->origin = trim(after(when, "(ORIGIN:"));
  if (!c->origin.empty() && c->origin.back() == ')') c->origin.pop_back();
  // The counts and units are read only after the channel and station are accepted.
  return read_counts(name, lines, start, t, err);
}

// "18.483S" -> -18.483; "70.314W" -> -70.314.
std::optional<double> degrees(std::string_view s) {
  // At least one character of number and the hemisphere letter are needed.
  if (s.size() < 2) return std::nullopt;
  // Clearing bit 0x20 upper-cases an ASCII letter, so "18.483s" is read like "18.483S".
  const char side = static_cast<char>(s.back() & ~0x20);
  const std::optional<double> v = parse_real(s.substr(0, s.size() - 1));
  if (!v || (side != 'N' && side != 'S' && side != 'E' && side != 'W')) {
    return std::nullopt;
  }
  return side == 'S' || side == 'W' ? -*v : *v;
}

// The first two words that are a latitude and a longitude; none when both
// are zero (the files' way of not knowing).
bool position(std::string_view text, std::optional<double>* latitude,
              std::optional<double>* longitude) {
  const std::vector<std::string_view> w = words(text);
  // Adjacent word pairs are tried in order, and the first pair that both parse wins. "18.483S
  // 70.314W ETNA" gives -18.483 and -70.314.
  for (std::size_t k = 0; k + 1 < w.size(); ++k) {
    const std::optional<double> lat = degrees(w[k]), lon = degrees(w[k + 1]);
    if (lat && lon) {
      // The outputs are left untouched when the position is 0, 0.
      if (*lat == 0 && *lon == 0) return false;
      *latitude = lat;
      *longitude = lon;
      return true;
    }
  }
  return false;
}

// "11/13/2009 3:05:27 (GMT)" in UTC; nothing for another zone and for the
// unset clock of analogue recorders, 01/01/1980 0:00:00.
std::optional<std::string> start_utc(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  // Three words are needed, and the third must be exactly "(GMT)".
  if (w.size() < 3 || w[2] != "(GMT)" || w[0] == "01/01/1980") {
    return std::nullopt;
  }
  const std::string_view d = w[0], t = w[1];
  const std::size_t a = d.find('/'), b = d.rfind('/');
  const std::size_t c1 = t.find(':'), c2 = t.rfind(':');
  // Equal indices mean fewer than two separators, or none at all. "3:05:27" has two and splits
  // into 3, 5 and 27.
  if (a == b || c1 == c2) return std::nullopt;
  const auto m = parse_integer(d.substr(0, a));
  const auto day = parse_integer(d.substr(a + 1, b - a - 1));
  const auto y = parse_integer(d.substr(b + 1));
  const auto h = parse_integer(t.substr(0, c1));
  const auto mi = parse_integer(t.substr(c1 + 1, c2 - c1 - 1));
  const auto sec = parse_real(t.substr(c2 + 1));
  // Month, day, hour and minute are range-checked. The day is checked only against 1..31, whatever
  // the month.
  if (!m || !day || !y || !h || !mi || !sec || *y < 1 || *y > 9999 || *m < 1 ||
      *m > 12 || *day < 1 || *day > 31 || *h < 0 || *h > 23 || *mi < 0 ||
      *mi > 59) {
    return std::nullopt;
  }
  return iso_utc(CivilTime{static_cast<int>(*y), static_cast<int>(*m),
                           static_cast<int>(*day), static_cast<int>(*h),
                           static_cast<int>(*mi), *sec});
}

// Station position (line 5), hypocentre and magnitude ("HYPOCENTER:
// 0.000N 0.000E H= 0.0KM ML= 0.00": zeros are not known), record start.
void describe(const std::vector<std::string_view>& lines, std::size_t start,
              Channel* c) {
  c->station_name = c->station;
  c->start_utc = start_utc(lines[start + 2]);
  c->processing_level = "V1 (uncorrected)";
  const auto station = find_text_line(lines, start, kTextLines, "STATION NO.");
  if (station) {
    position(after(lines[*station], "STATION NO."), &c->latitude,
             &c->longitude);
  }
  const auto hypo = find_text_line(lines, start, kTextLines, "HYPOCENTER:");
  if (!hypo) return;
  const std::string_view line = lines[*hypo];
  // Depth is read only when the hypocentre is not 0, 0. The zero hypocentre in the sample leaves
  // the event position and depth unset.
  if (position(after(line, "HYPOCENTER:"), &c->event.latitude,
               &c->event.longitude)) {
    std::string_view h = first_word(after(line, "H="));
    // "0.0KM" is cut before "KM" and read as 0.0.
    c->event.depth_km = parse_real(h.substr(0, find_nocase(h, "KM")));
  }
  // The magnitude follows the line's last '=', and its type is the last word before it. For "ML=
  // 0.00" the type is "ML", but 0.00 is rejected by the check below. When the last '=' is "H=",
  // the type "H" is rejected.
  const std::size_t eq = line.rfind('=');
  const std::vector<std::string_view> before = words(line.substr(0, eq));
  const std::optional<double> m =
      eq == std::string_view::npos
          ? std::nullopt
          : parse_real(first_word(line.substr(eq + 1)));
  if (m && *m > 0 && !before.empty() && before.back() != "H") {
    c->event.magnitude = m;
    c->event.magnitude_type = std::string(before.back());
  }
}

bool read_headers(std::string_view name,
                  const std::vector<std::string_view>& lines, std::size_t* pos,
                  const RenadicBlockText& t, std::string* err) {
  std::vector<double> ints, reals;
  if (!read_fixed_block(name, lines, pos, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err)) {
    return false;
  }
  // 100 integers at 16 to a line take 7 lines, and I(28) lies on the second. So its one-based line
  // number is *pos - 7 + 1 + 1 = *pos - 5.
  if (ints[kPointsInteger] != static_cast<double>(t.points)) {
    *err = at(name, *pos - 5) + "expected " + std::to_string(t.points) +
           " points in integer header value 28, as NO. OF POINTS says, found " +
           number_text(ints[kPointsInteger]);
    return false;
  }
  // The 50 reals must be present but are not used.
  return read_fixed_block(name, lines, pos, kReals, kRealLayout,
                          "real header value", &reals, err);
}

bool read_pairs(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* pos,
                const RenadicBlockText& t, Channel* c, std::string* err) {
  std::vector<double> pairs;
  const std::size_t first = *pos;
  // Times and values alternate, so 2 * points fields are read. 26600 points make 53200 fields, or
  // 5320 lines of 10.
  if (!read_fixed_block(name, lines, pos, 2 * t.points, kPairLayout,
                        "time or value", &pairs, err)) {
    return false;
  }
  // The "/&" line must come right after the last pair.
  if (*pos >= lines.size() || trim(lines[*pos]).substr(0, 2) != "/&") {
    *err =
        at(name, *pos + 1) + "expected the \"/&\" end of the channel after " +
        std::to_string(t.points) + " time-value pairs (NO. OF POINTS), found " +
        (*pos < lines.size() ? shown(lines[*pos]) : "the end of the file");
    return false;
  }
  EvenSamples even;
  // even_samples' message gets the line number of the first pair prepended.
  if (!even_samples(pairs, kTimeResolution, &even, err)) {
    *err = at(name, first + 1) + *err;
    return false;
  }
  take_even_samples(std::move(even), t.to_gal, t.points, c);
  return true;
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  RenadicBlockText t;
  Channel c;
  c.source = std::string(name);
  c.format = "RENADIC V1";
  // The integer header starts right after the text lines.
  std::size_t pos = start + kTextLines;
  if (!read_text(name, lines, start, &t, &c, err) ||
      !read_headers(name, lines, &pos, t, err)) {
    return false;
  }
  // After the reals, pos is the first pair line. Adding 1 gives its one-based number.
  c.source_line = static_cast<int>(pos + 1);
  c.unit = t.unit;
  c.to_gal = t.to_gal;
  if (!read_pairs(name, lines, &pos, t, &c, err)) return false;
  describe(lines, start, &c);
  // The peak becomes gal with its unit's factor, and its tolerance is scaled by the same factor.
  if (const std::optional<double> peak = parse_real(t.peak);
      peak && t.peak_to_gal > 0) {
    c.stated_peak = *peak * t.peak_to_gal;
    c.stated_peak_tolerance = half_last_digit(t.peak) * t.peak_to_gal;
  }
  *i = pos + 1;
  out->push_back(std::move(c));
  return true;
}

}  // namespace

bool read_renadic(std::string_view name, std::string_view text,
                  std::vector<Channel>* out, std::string* err) {
  // read_block is given to read_channel_blocks as the reader of each block.
  return read_channel_blocks(name, text, read_block, "a RENADIC channel block",
                             out, err);
}

}  // namespace smproc::tools
