// BHRC (Iran) VOL1DS: one block per component, each of 13 text lines, 88
// integers (14 of 5 characters to a line), 7 lines of reals (13-character
// fields, each line cut at column 70), the samples (10 of 13 characters to
// a line) and a "/&" line:
//
//   * VOL1DS FILE:  5520/01
//   Inst Type = SSA-2
//   Origin Time : 2012/08/11   12:23:16
//
//   L
//
//   COMP L1
//   Ahar                      Station   38.474 N 47.059 E   Altitude 1360m
//   Azimuth L 352   T 82 Epicenter 38.520 N 46.860 E   FD 12 Km mb      Ms
//   Mw6.1   M        ML   (BHRC   ) INSTR PERIOD =  .019 SEC   DAMPING =  .640
//   NO. OF POINTS =  15616      DURATION =  78.080
//   UNITS ARE SECONDS AND G/10
//
// I(26) repeats the number of points and R(7) is the samples per second.
// The azimuths of the longitudinal (L) and transverse (T) sensors are on
// the station line; V is the vertical. The file states no record start.
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/channel_blocks.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kTextLines = 13;
constexpr std::size_t kIntegers = 88;
constexpr FieldLayout kIntegerLayout{14, 5};
constexpr std::size_t kRealLines = 7;
constexpr std::size_t kRealsPerLine = 6;
constexpr std::size_t kRealWidth = 13;
constexpr std::size_t kRealsReadable = 5;   // the sixth is cut at column 70
constexpr std::size_t kPointsInteger = 25;  // I(26)
constexpr std::size_t kDurationReal = 2;    // R(3)
constexpr std::size_t kRateReal = 6;        // R(7)
constexpr FieldLayout kDataLayout{10, 13};
constexpr std::size_t kStationNameWidth = 26;

struct BhrcBlockText {
  std::string_view file_id;    // "5520/01"
  std::string_view component;  // "L1"
  std::string_view station_line;
  std::size_t points = 0;
  std::size_t points_line = 0;
  double duration = 0;
  std::string unit;
  double to_gal = 0;
  std::size_t unit_line = 0;
};

bool read_text(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t start,
               BhrcBlockText* t, std::string* err) {
  if (start + kTextLines > lines.size()) {
    *err = at(name, lines.size() + 1) + "expected the " +
           std::to_string(kTextLines) +
           " text lines of a VOL1DS block, found the end of the file";
    return false;
  }
  t->file_id = first_word(after(lines[start], "VOL1DS FILE:"));
  const auto comp = find_text_line(lines, start, kTextLines, "COMP ");
  const auto station = find_text_line(lines, start, kTextLines, " Station ");
  const auto points = find_text_line(lines, start, kTextLines, "NO. OF POINTS");
  const auto units = find_text_line(lines, start, kTextLines, "UNITS ARE");
  if (t->file_id.empty() || !comp || !station || !points || !units) {
    *err = at(name, start + 1) +
           "expected a VOL1DS block (\"* VOL1DS FILE:\", \"COMP\", the "
           "station line, \"NO. OF POINTS\" and \"UNITS ARE\" in its " +
           std::to_string(kTextLines) + " text lines), found " +
           shown(lines[start]);
    return false;
  }
  t->component = first_word(after(lines[*comp], "COMP "));
  t->station_line = lines[*station];
  const std::optional<double> n =
      parse_real(first_word(after(lines[*points], "NO. OF POINTS =")));
  const std::optional<double> d =
      parse_real(first_word(after(lines[*points], "DURATION =")));
  const std::optional<std::size_t> count = n ? whole_count(*n) : std::nullopt;
  if (!count || *count < 1 || !d || !(*d > 0)) {
    *err = at(name, *points + 1) +
           "expected \"NO. OF POINTS = n DURATION = seconds\", found " +
           shown(lines[*points]);
    return false;
  }
  t->points = *count;
  t->points_line = *points;
  t->duration = *d;
  t->unit = first_word(after(lines[*units], " AND "));
  const std::optional<double> factor = unit_to_gal(t->unit);
  if (!factor) {
    *err = at(name, *units + 1) +
           "expected \"UNITS ARE SECONDS AND G/10\" (or another acceleration "
           "unit), found " +
           shown(lines[*units]);
    return false;
  }
  t->to_gal = *factor;
  t->unit_line = *units;
  return true;
}

// The readable reals of the 7 cut lines, by their index (0-based).
std::vector<std::optional<double>> read_reals(
    const std::vector<std::string_view>& lines, std::size_t first) {
  std::vector<std::optional<double>> reals(kRealLines * kRealsPerLine);
  for (std::size_t j = 0; j < kRealLines; ++j) {
    const std::string_view line = lines[first + j];
    for (std::size_t k = 0; k < kRealsReadable; ++k) {
      const std::size_t col = k * kRealWidth;
      if (col + kRealWidth <= line.size()) {
        reals[j * kRealsPerLine + k] = parse_real(line.substr(col, kRealWidth));
      }
    }
  }
  return reals;
}

// I(26) and NO. OF POINTS, R(3) and DURATION, R(7) and DURATION / points
// must agree; the interval is the duration over the points.
bool read_headers(std::string_view name,
                  const std::vector<std::string_view>& lines, std::size_t* pos,
                  const BhrcBlockText& t, double* interval, std::string* err) {
  std::vector<double> ints;
  if (!read_fixed_block(name, lines, pos, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err)) {
    return false;
  }
  if (ints[kPointsInteger] != static_cast<double>(t.points)) {
    *err = at(name, *pos - 6) + "expected " + std::to_string(t.points) +
           " points in integer header value 26, as NO. OF POINTS says, found " +
           number_text(ints[kPointsInteger]);
    return false;
  }
  if (*pos + kRealLines > lines.size()) {
    *err = at(name, lines.size() + 1) + "expected the " +
           std::to_string(kRealLines) +
           " lines of real header values, found the end of the file";
    return false;
  }
  const std::vector<std::optional<double>> reals = read_reals(lines, *pos);
  *interval = t.duration / static_cast<double>(t.points);
  const std::optional<double> rate = reals[kRateReal];
  if (rate && *rate > 0 && std::abs(*rate * *interval - 1) > 1e-3) {
    *err = at(name, *pos + 2) + "expected " + number_text(1 / *interval) +
           " samples per second (NO. OF POINTS over DURATION) in real header "
           "value 7, found " +
           number_text(*rate);
    return false;
  }
  *pos += kRealLines;
  return true;
}

// "Azimuth L 352   T 82": the azimuth of the sensor the letter names.
std::optional<double> azimuth_of(std::string_view station_line, char letter) {
  const std::vector<std::string_view> w = words(after(station_line, "Azimuth"));
  for (std::size_t k = 0; k + 1 < w.size(); ++k) {
    if (w[k].size() == 1 && (w[k][0] | 0x20) == (letter | 0x20)) {
      return parse_real(w[k + 1]);
    }
  }
  return std::nullopt;
}

bool orient(std::string_view name, std::size_t start, const BhrcBlockText& t,
            Channel* c, std::string* err) {
  const char letter = t.component.empty() ? ' ' : t.component[0];
  if (letter == 'V' || letter == 'v') {
    c->vertical = true;
    return true;
  }
  if (letter != 'L' && letter != 'l' && letter != 'T' && letter != 't') {
    *err = at(name, start + 7) +
           "expected the component L (longitudinal), T (transverse) or V "
           "(vertical), found " +
           shown(t.component);
    return false;
  }
  c->azimuth = azimuth_of(t.station_line, letter);
  if (c->azimuth)
    c->azimuth = std::fmod(std::fmod(*c->azimuth, 360) + 360, 360);
  return true;
}

// "38.474 N 47.059 E" after `label`: degrees north and east.
void position(std::string_view line, std::string_view label,
              std::optional<double>* latitude,
              std::optional<double>* longitude) {
  const std::vector<std::string_view> w = words(after(line, label));
  if (w.size() < 4) return;
  const std::optional<double> lat = parse_real(w[0]), lon = parse_real(w[2]);
  if (!lat || !lon || (w[1] != "N" && w[1] != "S") ||
      (w[3] != "E" && w[3] != "W")) {
    return;
  }
  *latitude = w[1] == "S" ? -*lat : *lat;
  *longitude = w[3] == "W" ? -*lon : *lon;
}

// "mb      Ms      Mw6.1   M        ML": the first type given a value.
void magnitude(std::string_view line, EventDescription* e) {
  for (std::string_view w : words(line)) {
    std::size_t digits = 0;
    while (digits < w.size() && (w[digits] < '0' || w[digits] > '9')) ++digits;
    if (digits == 0 || digits == w.size() || (w[0] != 'M' && w[0] != 'm')) {
      continue;
    }
    if (const std::optional<double> m = parse_real(w.substr(digits))) {
      e->magnitude = m;
      e->magnitude_type = std::string(w.substr(0, digits));
      return;
    }
  }
}

// Station and event: the station line ("Ahar    Station   38.474 N 47.059
// E   Altitude 1360m") and the epicentre line ("Epicenter 38.520 N 46.860
// E   FD 12 Km ... Mw6.1"). Origin times are UTC.
void describe(const std::vector<std::string_view>& lines, std::size_t start,
              const BhrcBlockText& t, Channel* c) {
  const std::string_view station = t.station_line;
  c->station_name = trim(station.substr(0, kStationNameWidth));
  position(station, "Station", &c->latitude, &c->longitude);
  const std::string_view altitude = first_word(after(station, "Altitude"));
  c->elevation_m = parse_real(altitude.substr(0, altitude.find('m')));
  const auto epicentre = find_text_line(lines, start, kTextLines, "Epicenter");
  if (epicentre) {
    const std::string_view e = lines[*epicentre];
    position(e, "Epicenter", &c->event.latitude, &c->event.longitude);
    c->event.depth_km = parse_real(first_word(after(e, "FD")));
    const std::size_t km = find_nocase(e, " Km");
    magnitude(km == std::string_view::npos ? e : e.substr(km + 3), &c->event);
  }
  c->event.origin_time_utc = utc_from_text(c->origin, 0);
  c->processing_level = "VOL1 (uncorrected)";
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  BhrcBlockText t;
  Channel c;
  std::size_t pos = start + kTextLines;
  if (!read_text(name, lines, start, &t, err) ||
      !orient(name, start, t, &c, err) ||
      !read_headers(name, lines, &pos, t, &c.interval, err)) {
    return false;
  }
  c.source = std::string(name);
  c.source_line = static_cast<int>(pos + 1);
  c.format = "BHRC VOL1DS";
  c.station = t.file_id;
  c.origin = trim(after(lines[start + 2], "Origin Time :"));
  describe(lines, start, t, &c);
  c.name = t.component;
  c.unit = t.unit;
  c.to_gal = t.to_gal;
  if (!read_fixed_block(name, lines, &pos, t.points, kDataLayout, "sample",
                        &c.gal, err)) {
    return false;
  }
  if (pos >= lines.size() || trim(lines[pos]).substr(0, 2) != "/&") {
    *err = at(name, pos + 1) + "expected the \"/&\" end of the block after " +
           std::to_string(t.points) + " samples (NO. OF POINTS), found " +
           (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
    return false;
  }
  for (double& v : c.gal) v *= c.to_gal;
  *i = pos + 1;
  out->push_back(std::move(c));
  return true;
}

}  // namespace

bool read_bhrc(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err) {
  return read_channel_blocks(name, text, read_block, "a VOL1DS block", out,
                             err);
}

}  // namespace smproc::tools
