// GeoNet (New Zealand) V1A and V2A: three component blocks one after
// another, each 16 text lines, 4 lines of 10 integers and 6 lines of 10
// reals (8 characters each), then the data, 10 values of 8 characters to a
// line:
//
//   Uncorrected accelerogram 20161113_110256_WTMC_20 GNS Science
//   Site WTMC      42 37 10S  173 03 13E ...
//   2016 November 13         11:02:56 UT                  (line 8)
//   Number of points  65536    Duration 327.68 s          (line 10)
//   Raw readings in units of 1.00 mm/s/s  at intervals ... (line 11, V1A)
//   Component N28W                                        (line 13)
//   Acceleration:  Peak -11026.2 mm/s/s at  44.87 s ...   (line 14)
//
// Real header value 26 is the interval of the data. A V2A block holds
// acceleration, velocity and displacement, each as long as the points.
// Values too long for their field lose the decimal point ("-11026") and
// may run together ("0.00000-0.00000").
#include <algorithm>
#include <array>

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

constexpr std::size_t kTextLines = 16;
constexpr std::size_t kIntegerLines = 4;
constexpr std::size_t kRealLines = 6;
constexpr FieldLayout kLayout{10, 8};
constexpr std::size_t kIntervalIndex = 26;  // 1-based real header value

// The text lines of a block, by their place (0-based) in it.
enum TextLine : std::size_t {
  kTitle = 0,       // "Uncorrected accelerogram 20161113_110256_WTMC_20 ..."
  kSite = 1,        // "Site WTMC      42 37 10S  173 03 13E ..."
  kSiteName = 2,    // "Te Mara Farm Waiau"
  kOrigin = 7,      // "2016 November 13         11:02:56 UT"
  kEpicentre = 8,   // "Epicentre  42 41 33S 173 01 19E ... Depth 15km Mw 7.82"
  kPoints = 9,      // "Number of points  65536    Duration 327.68 s"
  kUnits = 10,      // V1A: "Raw readings in units of 1.00 mm/s/s ..."
  kFilter = 11,     // "Data is unfiltered", "Band-pass filter ..."
  kComponent = 12,  // "Component N28W"
  kPeak = 13,       // "Acceleration:  Peak -11026.2 mm/s/s at  44.87 s"
};

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// "2016 November 13 11:02:56 UT" in UTC.
std::optional<std::string> utc_of(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != 5) return std::nullopt;
  const auto month = std::find(kMonths.begin(), kMonths.end(), w[1]);
  if (month == kMonths.end()) return std::nullopt;
  const std::string numeric = std::string(w[0]) + "-" +
                              std::to_string(month - kMonths.begin() + 1) +
                              "-" + std::string(w[2]) + " " +
                              std::string(w[3]) + " " + std::string(w[4]);
  return utc_from_text(numeric);
}

// Degrees, minutes and seconds with the hemisphere after the seconds:
// "42" "37" "10S".
std::optional<double> degrees_of(std::string_view d, std::string_view m,
                                 std::string_view s, std::string_view minus) {
  if (s.empty()) return std::nullopt;
  const char hemisphere = s.back();
  const std::optional<long long> dd = parse_integer(d), mm = parse_integer(m);
  const std::optional<long long> ss = parse_integer(s.substr(0, s.size() - 1));
  if (!dd || !mm || !ss || *dd < 0 || *dd > 180 || *mm < 0 || *mm >= 60 ||
      *ss < 0 || *ss >= 60 ||
      minus.find(hemisphere) == std::string_view::npos) {
    return std::nullopt;
  }
  const double v = static_cast<double>(*dd) + static_cast<double>(*mm) / 60 +
                   static_cast<double>(*ss) / 3600;
  return hemisphere == minus[0] ? -v : v;
}

// A position as six words "42 37 10S 173 03 13E" from w[first].
void read_position(const std::vector<std::string_view>& w, std::size_t first,
                   std::optional<double>* latitude,
                   std::optional<double>* longitude) {
  if (w.size() < first + 6) return;
  *latitude = degrees_of(w[first], w[first + 1], w[first + 2], "SN");
  *longitude = degrees_of(w[first + 3], w[first + 4], w[first + 5], "WE");
}

// Station, event and processing as the text lines state them.
// (The id on line 1 ends in the sensor's location code, "_20", which is
// left out: the record's folder keeps the name NET.STA it always had.)
void describe(const std::vector<std::string_view>& lines, std::size_t s,
              bool corrected, Channel* c) {
  read_position(words(lines[s + kSite]), 2, &c->latitude, &c->longitude);
  c->station_name = trim(lines[s + kSiteName]);
  c->event.origin_time_utc = utc_of(lines[s + kOrigin]);
  const std::string_view epicentre = lines[s + kEpicentre];
  read_position(words(after(epicentre, "Epicentre")), 0, &c->event.latitude,
                &c->event.longitude);
  const std::vector<std::string_view> depth = words(after(epicentre, "Depth"));
  if (!depth.empty() && depth[0].ends_with("km")) {
    c->event.depth_km = parse_real(depth[0].substr(0, depth[0].size() - 2));
  }
  // "... Mw 7.82", "... M  4.09"
  if (depth.size() >= 3 && depth[depth.size() - 2].starts_with("M")) {
    c->event.magnitude = parse_real(depth.back());
    if (c->event.magnitude) {
      c->event.magnitude_type = std::string(depth[depth.size() - 2]);
    }
  }
  c->processing_level = corrected ? "V2A (corrected)" : "V1A (uncorrected)";
  const std::string_view filter = trim(lines[s + kFilter]);
  if (find_nocase(filter, "filter") != std::string_view::npos) {
    c->agency_filter = filter;
  }
}

// The line that starts a block says which level it is.
bool read_title(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t s,
                Channel* c, std::string* err) {
  const std::size_t header_end = s + kTextLines + kIntegerLines + kRealLines;
  if (header_end > lines.size()) {
    *err = at(name, lines.size() + 1) +
           "expected the 26 header lines of a GeoNet component block that "
           "starts on line " +
           std::to_string(s + 1) + ", found the end of the file";
    return false;
  }
  const bool corrected = starts_with_nocase(lines[s], "Corrected accelerogram");
  if (!corrected && !starts_with_nocase(lines[s], "Uncorrected accelerogram")) {
    *err = at(name, s + 1) +
           "expected \"Uncorrected accelerogram\" or \"Corrected "
           "accelerogram\", found " +
           shown(lines[s]);
    return false;
  }
  c->format = corrected ? "GeoNet V2A" : "GeoNet V1A";
  return true;
}

// The station code, the origin as written, the number of points and the
// component: what the samples cannot be read without.
bool read_labels(std::string_view name,
                 const std::vector<std::string_view>& lines, std::size_t s,
                 Channel* c, std::size_t* points, std::string* err) {
  const std::vector<std::string_view> site = words(lines[s + kSite]);
  if (site.size() < 2 || site[0] != "Site") {
    *err = at(name, s + kSite + 1) + "expected \"Site CODE ...\", found " +
           shown(lines[s + kSite]);
    return false;
  }
  c->station = site[1];
  c->origin = trim(lines[s + kOrigin]);
  const std::vector<std::string_view> count =
      words(after(lines[s + kPoints], "Number of points"));
  const std::optional<long long> n =
      count.empty() ? std::nullopt : parse_integer(count[0]);
  if (!n || *n < 1) {
    *err = at(name, s + kPoints + 1) +
           "expected \"Number of points  N ...\", found " +
           shown(lines[s + kPoints]);
    return false;
  }
  *points = static_cast<std::size_t>(*n);
  c->name = after(lines[s + kComponent], "Component");
  if (!c->name.empty()) c->name = words(c->name)[0];
  const std::optional<Orientation> o = parse_orientation(c->name);
  if (!o) {
    *err = at(name, s + kComponent + 1) +
           "expected \"Component N28W\" (or Up), found " +
           shown(lines[s + kComponent]);
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  return true;
}

// The unit of the data and the peak it states: "Acceleration:  Peak
// -11026.2 mm/s/s at  44.87 s"; a V1A's raw readings may be in a multiple
// of that unit: "Raw readings in units of 1.00 mm/s/s".
bool read_unit(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t s,
               Channel* c, std::string* err) {
  const std::string_view line = lines[s + kPeak];
  const std::vector<std::string_view> peak = words(after(line, "Peak"));
  const std::optional<double> stated =
      peak.empty() ? std::nullopt : parse_real(peak[0]);
  const std::optional<double> factor =
      peak.size() > 1 ? unit_to_gal(peak[1]) : std::nullopt;
  if (!starts_with_nocase(line, "Acceleration:") || !factor || !stated) {
    *err = at(name, s + kPeak + 1) +
           "expected \"Acceleration:  Peak VALUE mm/s/s at ...\" (the unit of "
           "the data), found " +
           shown(line);
    return false;
  }
  const double peak_factor = factor.value_or(1.0);
  c->unit = peak[1];
  c->to_gal = peak_factor;
  c->stated_peak = stated.value_or(0.0) * peak_factor;
  c->stated_peak_tolerance = half_last_digit(peak[0]) * peak_factor;
  const std::vector<std::string_view> raw =
      words(after(lines[s + kUnits], "in units of"));
  if (raw.size() > 1) {
    const std::optional<double> scale = parse_real(raw[0]);
    const std::optional<double> raw_factor = unit_to_gal(raw[1]);
    if (!scale || !raw_factor || !(*scale > 0)) {
      *err = at(name, s + kUnits + 1) +
             "expected \"in units of SCALE UNIT\" with an acceleration unit, "
             "found " +
             shown(lines[s + kUnits]);
      return false;
    }
    c->to_gal = *scale * *raw_factor;
  }
  return true;
}

// Real header value 26, the interval of the data.
bool read_interval(std::string_view name,
                   const std::vector<std::string_view>& lines, std::size_t s,
                   Channel* c, std::string* err) {
  std::size_t pos = s + kTextLines + kIntegerLines;
  std::vector<double> reals;
  if (!read_fixed_block(name, lines, &pos, kIntervalIndex, kLayout,
                        "real header value", &reals, err)) {
    return false;
  }
  c->interval = reals[kIntervalIndex - 1];
  if (!(c->interval > 0)) {
    *err = at(name, s + kTextLines + kIntegerLines + 3) +
           "expected the sampling interval as real header value 26, found " +
           std::to_string(c->interval);
    return false;
  }
  return true;
}

// The acceleration values after the header, then a V2A's velocity and
// displacement (passed over).
bool read_data(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t* pos,
               std::size_t n, bool corrected, Channel* c, std::string* err) {
  c->source_line = static_cast<int>(*pos + 1);
  std::vector<double> values;
  if (!read_fixed_block(name, lines, pos, n, kLayout, "sample", &values, err)) {
    return false;
  }
  for (const char* other : {"velocity value", "displacement value"}) {
    if (!corrected) break;
    std::vector<double> passed;
    if (!read_fixed_block(name, lines, pos, n, kLayout, other, &passed, err)) {
      return false;
    }
  }
  for (double& v : values) v *= c->to_gal;
  c->gal = std::move(values);
  return true;
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t s = *i;
  Channel c;
  c.source = std::string(name);
  c.network = "NZ";
  std::size_t n = 0;
  if (!read_title(name, lines, s, &c, err) ||
      !read_labels(name, lines, s, &c, &n, err) ||
      !read_unit(name, lines, s, &c, err) ||
      !read_interval(name, lines, s, &c, err)) {
    return false;
  }
  const bool corrected = c.format == "GeoNet V2A";
  describe(lines, s, corrected, &c);
  std::size_t pos = s + kTextLines + kIntegerLines + kRealLines;
  if (!read_data(name, lines, &pos, n, corrected, &c, err)) return false;
  *i = pos;
  out->push_back(std::move(c));
  return true;
}

}  // namespace

bool read_geonet(std::string_view name, std::string_view text,
                 std::vector<Channel>* out, std::string* err) {
  return read_channel_blocks(name, text, read_block, "a GeoNet component block",
                             out, err);
}

}  // namespace smproc::tools
