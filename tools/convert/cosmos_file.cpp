// COSMOS V0/V1/V2: one block per channel,
//
//   Uncorrected acceleration  (Format v01.20 with 13 text lines) Src: ...
//   ... the text lines: line 3 "Hypocenter: 61.34640 -149.95520 H= 46km
//       Mw=7.0", line 4 "Origin: 2018/11/30 17:29:29    UTC", line 5
//       "Statn No: 05- 23837 Code:CE-23837  CGS  Pomona - Orange Grove ...",
//       line 9 "Sta Chan  1: 360 deg (Rcrdr Chan  1)", line 12 the
//       agency's filter ("Record filtered below  0.03 Hz ...")
//    100 Integer-header values follow on  10 lines, Format= (10I8)
//    100 Real-header values follow on  17 lines, Format= (6F13.6)
//      1 Comment line(s) follow, each starting with a "|":
//      13400 acceleration pts, approx  67 secs, units=g.  (02)Format=(8f9.6)
//   ... the samples ...
//   End-of-data for Chan  1 acceleration
//
// The headers' values used here are named below (1-based, as the format
// numbers them): the interval R(34), the record length R(35), the peak
// R(64) in the block's unit, the start's date I(40..45) and second R(30),
// the processing stage I(1) (0 raw counts, 1 uncorrected, 2 corrected),
// the station's and the hypocentre's positions.
//
// A V0 block holds raw counts ("units= counts(50)"): they become g through
// the recorder's microvolts per count R(22) and the sensor's volts per g
// R(42), and its stated peak is the largest count's magnitude.
//
// A channel labelled "Other" takes its direction from the channel code of
// its "|<SCNL>BMR.BNZ.AK.--" comment; the comment's location code ("01";
// "--" is none) is the station's location.
//
// R(34) that contradicts the data line's "approx 210 secs" is a fault of
// the header when the record length R(35) agrees with the data line: the
// samples are read at R(35) over their count, and the record says so. A
// contradiction the file does not settle is refused.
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

namespace smproc::tools {
namespace {

// Integer header values (1-based).
constexpr std::size_t kProcessingStage = 1;
constexpr std::size_t kStartYear = 40;
constexpr std::size_t kStartMonth = 42;
constexpr std::size_t kStartDay = 43;
constexpr std::size_t kStartHour = 44;
constexpr std::size_t kStartMinute = 45;
// Real header values (1-based).
constexpr std::size_t kStationLatitude = 1;
constexpr std::size_t kStationLongitude = 2;
constexpr std::size_t kStationElevation = 3;
constexpr std::size_t kEventLatitude = 10;
constexpr std::size_t kEventLongitude = 11;
constexpr std::size_t kEventDepth = 12;
constexpr std::size_t kMicrovoltsPerCount = 22;
constexpr std::size_t kStartSecond = 30;
constexpr std::size_t kIntervalIndex = 34;
constexpr std::size_t kRecordLength = 35;
constexpr std::size_t kSensorVoltsPerG = 42;
constexpr std::size_t kPeakIndex = 64;
constexpr double kUnknown = -999.0;

// Text lines (0-based from the block's first line).
constexpr std::size_t kHypocentreLine = 2;
constexpr std::size_t kOriginLine = 3;
constexpr std::size_t kStationLine = 4;
constexpr std::size_t kStartLine = 7;
constexpr std::size_t kChannelLine = 8;
constexpr std::size_t kFilterLine = 11;
constexpr std::size_t kFewestTextLines = kFilterLine + 1;

// What the processing stage I(1) says of the block.
struct ProcessingStage {
  int code;
  const char* level;
};
constexpr ProcessingStage kStages[] = {
    {0, "V0 (raw counts)"},
    {1, "V1 (uncorrected)"},
    {2, "V2 (corrected)"},
};

// A header's values, as its count line declares them.
struct CosmosHeader {
  std::vector<double> values;
  std::size_t first_line = 0;  // 0-based
  FieldLayout layout;

  // Value `index` (1-based); nothing when absent or unknown (-999).
  std::optional<double> at(std::size_t index) const {
    if (index == 0 || index > values.size()) return std::nullopt;
    const double v = values[index - 1];
    if (v == kUnknown) return std::nullopt;
    return v;
  }
};

// " 100 Integer-header values follow on  10 lines, Format= (10I8)"
struct HeaderCountLine {
  std::size_t values = 0;
  std::size_t lines = 0;
  FieldLayout layout;
};

bool parse_count_line(std::string_view line, HeaderCountLine* c) {
  const std::size_t on = find_nocase(line, "follow on");
  const std::size_t format = find_nocase(line, "Format=");
  if (on == std::string_view::npos || format == std::string_view::npos) {
    return false;
  }
  const std::optional<long long> values = parse_integer(first_word(line));
  const std::optional<long long> lines =
      parse_integer(first_word(line.substr(on + 9)));
  const std::optional<FieldLayout> layout =
      parse_layout(trim(line.substr(format + 7)));
  if (!values || !lines || !layout || *values < 0 || *lines < 0 ||
      *values > 100000 || *lines > 100000) {
    return false;
  }
  c->values = static_cast<std::size_t>(*values);
  c->lines = static_cast<std::size_t>(*lines);
  c->layout = *layout;
  return true;
}

// The text after `label` up to `stop` (to the end of the line without one).
std::string_view after_label(std::string_view line, std::string_view label,
                             std::string_view stop = {}) {
  const std::size_t pos = find_nocase(line, label);
  if (pos == std::string_view::npos) return {};
  std::string_view rest = line.substr(pos + label.size());
  if (!stop.empty()) rest = rest.substr(0, find_nocase(rest, stop));
  return trim(rest);
}

std::string_view line_or_empty(const std::vector<std::string_view>& lines,
                               std::size_t i) {
  return i < lines.size() ? lines[i] : std::string_view();
}

// The text of value k (0-based) of a block of `layout` from lines[first].
std::string_view field_text(const std::vector<std::string_view>& lines,
                            std::size_t first, const FieldLayout& layout,
                            std::size_t k) {
  const auto per_line = static_cast<std::size_t>(layout.per_line);
  const auto width = static_cast<std::size_t>(layout.width);
  const std::string_view row = line_or_empty(lines, first + k / per_line);
  const std::size_t col = (k % per_line) * width;
  return col < row.size() ? row.substr(col, width) : std::string_view();
}

std::string found(const std::vector<std::string_view>& lines, std::size_t i) {
  return i < lines.size() ? shown(lines[i]) : "the end of the file";
}

// "(Format v01.20 with 13 text lines)": the number of text lines.
bool read_text_count(std::string_view name,
                     const std::vector<std::string_view>& lines,
                     std::size_t start, std::size_t* count, std::string* err) {
  const std::string_view first = lines[start];
  const std::size_t with = find_nocase(first, "with");
  long long n = -1;
  if (with != std::string_view::npos) {
    n = parse_integer(first_word(first.substr(with + 4))).value_or(-1);
  }
  if (find_nocase(first, "(Format v") == std::string_view::npos ||
      n < static_cast<long long>(kFewestTextLines) || n > 1000) {
    *err = at(name, start + 1) +
           "expected a COSMOS block header \"... (Format v01.20 with 13 text "
           "lines) ...\", found " +
           shown(first);
    return false;
  }
  *count = static_cast<std::size_t>(n);
  if (start + *count >= lines.size()) {
    *err = at(name, lines.size() + 1) + "expected " + std::to_string(*count) +
           " text lines and the integer header, found the end of the file";
    return false;
  }
  return true;
}

// "Code:CE-23837  CGS  Pomona - Orange Grove & Fairplex": network, station,
// agency, the station's whole name.
void read_station(std::string_view line, Channel* c) {
  const std::vector<std::string_view> w = words(after_label(line, "Code:"));
  if (w.empty()) return;
  const std::string_view code = w[0];
  const std::size_t dash = code.find('-');
  if (dash != std::string_view::npos) {
    c->network = code.substr(0, dash);
    c->station = code.substr(dash + 1);
  } else {
    c->station = code;
  }
  if (w.size() < 3) return;
  // The name runs from the word after the agency to the end of the line.
  const std::size_t name_at =
      static_cast<std::size_t>(w[2].data() - line.data());
  c->station_name = trim(line.substr(name_at));
}

// Part `k` of a "BMR.BNZ.AK.--" SCNL code (station, channel, network,
// location), "" when it has none.
std::string_view scnl_part(std::string_view scnl, std::size_t k) {
  const std::vector<std::string_view> parts = words(scnl, ".");
  return k < parts.size() ? parts[k] : std::string_view();
}

// The text lines: station, event, start, channel, filter.
void read_text_lines(const std::vector<std::string_view>& lines,
                     std::size_t start, Channel* c) {
  read_station(lines[start + kStationLine], c);
  c->origin = after_label(lines[start + kOriginLine], "Origin:", "\t");
  c->event.origin_time_utc = utc_from_text(c->origin);
  if (const std::optional<StatedMagnitude> m =
          stated_magnitude(lines[start + kHypocentreLine])) {
    c->event.magnitude = m->value;
    c->event.magnitude_type = m->type;
  }
  c->start = after_label(lines[start + kStartLine], "start time:", "(");
  c->name = after_label(lines[start + kChannelLine], "Chan", "(");
  if (const std::size_t colon = c->name.find(':'); colon != std::string::npos) {
    c->name = trim(std::string_view(c->name).substr(colon + 1));
  }
  const std::string_view filter = trim(lines[start + kFilterLine]);
  // "Record filtered below       Hz (...)": no numbers, no filter stated.
  if (starts_with_nocase(filter, "Record filtered") &&
      filter.find_first_of("0123456789") != std::string_view::npos) {
    for (std::string_view w : words(filter)) {
      if (!c->agency_filter.empty()) c->agency_filter += ' ';
      c->agency_filter += w;
    }
  }
}

// One header: its count line at lines[*pos], then its values; *pos moves
// past the lines the count line declares.
bool read_header(std::string_view name,
                 const std::vector<std::string_view>& lines, std::size_t* pos,
                 const char* example, const char* what, CosmosHeader* h,
                 std::string* err) {
  HeaderCountLine count;
  if (*pos >= lines.size() || !parse_count_line(lines[*pos], &count)) {
    *err = at(name, *pos + 1) + "expected \"" + example + "\", found " +
           found(lines, *pos);
    return false;
  }
  const auto per_line = static_cast<std::size_t>(count.layout.per_line);
  const std::size_t rows = (count.values + per_line - 1) / per_line;
  if (rows != count.lines) {
    *err = at(name, *pos + 1) + "expected " + std::to_string(count.values) +
           " values in " + std::to_string(per_line) + " to a line on " +
           std::to_string(rows) + " lines, found " +
           std::to_string(count.lines) +
           " lines declared: " + shown(lines[*pos]);
    return false;
  }
  h->first_line = *pos + 1;
  h->layout = count.layout;
  std::size_t line = h->first_line;
  if (!read_fixed_block(name, lines, &line, count.values, count.layout, what,
                        &h->values, err)) {
    return false;
  }
  *pos = h->first_line + count.lines;
  return true;
}

// "n Comment line(s) follow": passed over, the code of the first
// "|<SCNL>BMR.BNZ.AK.--" comment kept.
bool read_comments(std::string_view name,
                   const std::vector<std::string_view>& lines, std::size_t* pos,
                   std::string_view* scnl, std::string* err) {
  const std::string_view line = line_or_empty(lines, *pos);
  const auto n = parse_integer(first_word(line));
  if (find_nocase(line, "Comment") == std::string_view::npos || !n || *n < 0 ||
      *n > 100000) {
    *err = at(name, *pos + 1) +
           "expected \"n Comment line(s) follow\", found " + found(lines, *pos);
    return false;
  }
  const std::size_t end = *pos + 1 + static_cast<std::size_t>(*n);
  for (std::size_t k = *pos + 1; k < end && k < lines.size(); ++k) {
    if (scnl->empty()) *scnl = first_word(after_label(lines[k], "<SCNL>"));
  }
  *pos = end;
  return true;
}

// "13400 acceleration pts, approx  67 secs, units=g.  (02)Format=(8f9.6)"
struct CosmosDataLine {
  std::size_t count = 0;
  bool acceleration = false;
  std::string unit;
  std::optional<double> approx_seconds;
  FieldLayout layout;
};

bool parse_data_line(std::string_view line, CosmosDataLine* d) {
  const auto n = parse_integer(first_word(line));
  const std::size_t units = find_nocase(line, "units=");
  const std::size_t format = find_nocase(line, "Format=");
  if (!n || *n < 1 || units == std::string_view::npos ||
      format == std::string_view::npos) {
    return false;
  }
  std::string_view u = trim(line.substr(units + 6));
  u = u.substr(0, u.find_first_of(" \t,("));
  if (!u.empty() && u.back() == '.') u.remove_suffix(1);
  const std::optional<FieldLayout> layout =
      parse_layout(line.substr(format + 7));
  if (u.empty() || !layout) return false;
  d->count = static_cast<std::size_t>(*n);
  d->unit = u;
  d->layout = *layout;
  d->acceleration = find_nocase(line, "accel") != std::string_view::npos;
  d->approx_seconds = parse_real(first_word(after_label(line, "approx")));
  return true;
}

bool is_counts(std::string_view unit) {
  return starts_with_nocase(unit, "counts") && unit.size() == 6;
}

// The factor from the block's unit to gal: a unit of acceleration, or raw
// counts through the recorder's and the sensor's constants.
bool set_unit(std::string_view name, std::size_t line, const CosmosDataLine& d,
              const CosmosHeader& reals, Channel* c, std::string* err) {
  c->unit = d.unit;
  if (!is_counts(d.unit)) {
    const std::optional<double> factor = unit_to_gal(d.unit);
    if (!factor) {
      *err = at(name, line + 1) +
             "expected an acceleration unit (g, cm/sec2, m/s2, counts, ...) "
             "after units=, found " +
             shown(d.unit);
      return false;
    }
    c->to_gal = *factor;
    return true;
  }
  const std::optional<double> microvolts = reals.at(kMicrovoltsPerCount);
  const std::optional<double> volts_per_g = reals.at(kSensorVoltsPerG);
  const double to_gal = microvolts && volts_per_g
                            ? *microvolts * 1e-6 / *volts_per_g * kGravityGal
                            : 0;
  if (!microvolts || !volts_per_g || !(*microvolts > 0) ||
      !std::isfinite(to_gal) || to_gal == 0) {
    *err = at(name, line + 1) +
           "expected raw counts with the recorder's microvolts per count "
           "(real header value 22) and the sensor's volts per g (value 42), "
           "found " +
           (microvolts ? number_text(*microvolts) : std::string("none")) +
           " and " +
           (volts_per_g ? number_text(*volts_per_g) : std::string("none"));
    return false;
  }
  c->to_gal = to_gal;
  c->unit_note = "counts x " + number_text(*microvolts) +
                 " microvolts per count / " + number_text(*volts_per_g) +
                 " V/g x " + number_text(kGravityGal) + " = gal";
  c->peak_unsigned = true;  // the header states the largest count's size
  return true;
}

bool agree(double a, double b) {
  return std::abs(a - b) <= std::max(1.0, 0.01 * std::abs(b));
}

// The interval: R(34), unless the data line's duration contradicts it and
// the record length R(35) agrees with the data line.
bool set_interval(std::string_view name, std::size_t data_line,
                  const CosmosDataLine& d, const CosmosHeader& reals,
                  Channel* c, std::string* err) {
  const std::optional<double> interval = reals.at(kIntervalIndex);
  if (!interval || !(*interval > 0)) {
    *err = at(name, reals.first_line +
                        (kIntervalIndex - 1) /
                            static_cast<std::size_t>(reals.layout.per_line) +
                        1) +
           "expected the sampling interval in seconds as real header value "
           "34, found none";
    return false;
  }
  const double n = static_cast<double>(d.count);
  const double duration = n * *interval;
  // The data line's own duration is the witness: without it, or when it
  // agrees, R(34) stands.
  if (!d.approx_seconds || agree(duration, *d.approx_seconds)) {
    c->interval = *interval;
    return true;
  }
  const std::optional<double> length = reals.at(kRecordLength);
  const std::string stated = "real header value 34 states an interval of " +
                             number_text(*interval) + " s, which makes the " +
                             std::to_string(d.count) + " samples " +
                             number_text(duration) + " s long";
  if (!length || !(*length > 0) || !agree(*length, *d.approx_seconds)) {
    *err = at(name, data_line + 1) + stated + ", against the data line's " +
           number_text(*d.approx_seconds) +
           " secs and a record length (real header value 35) " +
           (length ? "of " + number_text(*length) + " s" : "not stated") +
           ": the file does not say which is right";
    return false;
  }
  c->interval = *length / n;
  if (!(c->interval > 0)) {
    *err = at(name, data_line + 1) + stated + ", and the record length " +
           number_text(*length) + " s gives no interval either";
    return false;
  }
  const std::string detail = stated + "; read at " + number_text(c->interval) +
                             " s, as the record length (real header value "
                             "35) and the data line both state " +
                             number_text(*length) + " s";
  c->notes.push_back(detail);
  return true;
}

// The data blocks up to "End-of-data": the first acceleration block is
// kept, any other passed over.
bool read_data_blocks(std::string_view name,
                      const std::vector<std::string_view>& lines,
                      std::size_t start, std::size_t* pos,
                      const CosmosHeader& reals, Channel* c, std::string* err) {
  bool have_acceleration = false;
  while (*pos < lines.size() &&
         find_nocase(lines[*pos], "End-of-data") == std::string_view::npos) {
    CosmosDataLine d;
    if (!parse_data_line(lines[*pos], &d)) {
      *err = at(name, *pos + 1) +
             "expected \"13400 acceleration pts, approx 67 secs, units=g. "
             "(02)Format=(8f9.6)\", found " +
             shown(lines[*pos]);
      return false;
    }
    const std::size_t data_line = *pos;
    const bool keep = d.acceleration && !have_acceleration;
    if (keep && (!set_unit(name, data_line, d, reals, c, err) ||
                 !set_interval(name, data_line, d, reals, c, err))) {
      return false;
    }
    ++*pos;
    std::vector<double> values;
    if (!read_fixed_block(name, lines, pos, d.count, d.layout, "sample",
                          &values, err)) {
      return false;
    }
    if (!keep) continue;
    have_acceleration = true;
    c->source_line = static_cast<int>(data_line + 2);
    c->gal.reserve(values.size());
    std::size_t largest = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      c->gal.push_back(values[k] * c->to_gal);
      if (std::abs(values[k]) > std::abs(values[largest])) largest = k;
    }
    c->stated_peak_tolerance =
        half_last_digit(field_text(lines, data_line + 1, d.layout, largest)) *
        std::abs(c->to_gal);
  }
  if (!have_acceleration) {
    *err = at(name, *pos + 1) +
           "expected an acceleration data block in the channel that starts "
           "on line " +
           std::to_string(start + 1) + ", found " + found(lines, *pos);
    return false;
  }
  if (*pos >= lines.size()) {
    *err = at(name, *pos + 1) +
           "expected the \"End-of-data\" line of the channel that starts on "
           "line " +
           std::to_string(start + 1) + ", found the end of the file";
    return false;
  }
  ++*pos;
  return true;
}

// The channel's direction from its label, else from its SCNL channel code.
bool set_orientation(std::string_view name,
                     const std::vector<std::string_view>& lines,
                     std::size_t start, std::string_view scnl, Channel* c,
                     std::string* err) {
  std::optional<Orientation> o = parse_orientation(c->name);
  const std::string_view code = scnl_part(scnl, 1);
  if (!o && !code.empty()) {
    o = parse_orientation(code);
    if (o) c->name = code;
  }
  if (c->station.empty() || !o) {
    *err = at(name,
              start + (c->station.empty() ? kStationLine : kChannelLine) + 1) +
           (c->station.empty()
                ? "expected the station as \"Code:NET-STATION\", found " +
                      shown(lines[start + kStationLine])
                : "expected the channel as \"Sta Chan  1: 360 deg\" or a "
                  "\"|<SCNL>\" comment naming it, found " +
                      shown(lines[start + kChannelLine]));
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  return true;
}

// What the numeric headers state: positions, start, processing stage, peak.
void read_header_facts(const std::vector<std::string_view>& lines,
                       const CosmosHeader& ints, const CosmosHeader& reals,
                       Channel* c) {
  c->latitude = reals.at(kStationLatitude);
  c->longitude = reals.at(kStationLongitude);
  c->elevation_m = reals.at(kStationElevation);
  c->event.latitude = reals.at(kEventLatitude);
  c->event.longitude = reals.at(kEventLongitude);
  c->event.depth_km = reals.at(kEventDepth);
  // -1 (out of every field's range) when unknown or not a small number.
  const auto whole = [&](std::size_t k) {
    const std::optional<double> v = ints.at(k);
    return v && std::abs(*v) < 1e6 ? static_cast<int>(*v) : -1;
  };
  const std::optional<double> second = reals.at(kStartSecond);
  if (second) {
    c->start_utc =
        iso_utc({whole(kStartYear), whole(kStartMonth), whole(kStartDay),
                 whole(kStartHour), whole(kStartMinute), *second});
  }
  for (const ProcessingStage& s : kStages) {
    if (whole(kProcessingStage) == s.code) c->processing_level = s.level;
  }
  if (const std::optional<double> peak = reals.at(kPeakIndex)) {
    c->stated_peak = *peak * c->to_gal;
    // Both the header's and the samples' printing round the peak.
    c->stated_peak_tolerance +=
        half_last_digit(
            field_text(lines, reals.first_line, reals.layout, kPeakIndex - 1)) *
        std::abs(c->to_gal);
  }
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  std::size_t text_lines = 0;
  if (!read_text_count(name, lines, start, &text_lines, err)) return false;
  Channel c;
  c.source = std::string(name);
  c.format = "COSMOS";
  read_text_lines(lines, start, &c);
  std::size_t pos = start + text_lines;
  CosmosHeader ints, reals;
  std::string_view scnl;
  if (!read_header(name, lines, &pos,
                   "100 Integer-header values follow on 10 lines, Format= "
                   "(10I8)",
                   "integer header value", &ints, err) ||
      !read_header(name, lines, &pos,
                   "100 Real-header values follow on 17 lines, Format= "
                   "(6F13.6)",
                   "real header value", &reals, err) ||
      !read_comments(name, lines, &pos, &scnl, err) ||
      !set_orientation(name, lines, start, scnl, &c, err) ||
      !read_data_blocks(name, lines, start, &pos, reals, &c, err)) {
    return false;
  }
  read_header_facts(lines, ints, reals, &c);
  if (const std::string_view location = scnl_part(scnl, 3); location != "--") {
    c.location = location;
  }
  *i = pos;
  out->push_back(std::move(c));
  return true;
}

}  // namespace

bool read_cosmos(std::string_view name, std::string_view text,
                 std::vector<Channel>* out, std::string* err) {
  return read_channel_blocks(name, text, read_block, "a COSMOS channel block",
                             out, err);
}

}  // namespace smproc::tools
