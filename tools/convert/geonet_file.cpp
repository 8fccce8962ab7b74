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
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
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

std::string_view after(std::string_view line, std::string_view label) {
  const std::size_t pos = find_nocase(line, label);
  return pos == std::string_view::npos ? std::string_view()
                                       : trim(line.substr(pos + label.size()));
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t s = *i;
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
  Channel c;
  c.source = std::string(name);
  c.format = corrected ? "GeoNet V2A" : "GeoNet V1A";
  c.network = "NZ";
  const std::vector<std::string_view> site = words(lines[s + 1]);
  if (site.size() < 2 || site[0] != "Site") {
    *err = at(name, s + 2) + "expected \"Site CODE ...\", found " +
           shown(lines[s + 1]);
    return false;
  }
  c.station = site[1];
  c.origin = trim(lines[s + 7]);
  const auto points =
      parse_integer(words(after(lines[s + 9], "Number of points")).empty()
                        ? std::string_view()
                        : words(after(lines[s + 9], "Number of points"))[0]);
  if (!points || *points < 1) {
    *err = at(name, s + 10) + "expected \"Number of points  N ...\", found " +
           shown(lines[s + 9]);
    return false;
  }
  const auto n = static_cast<std::size_t>(*points);
  c.name = after(lines[s + 12], "Component");
  if (!c.name.empty()) c.name = words(c.name)[0];
  const std::optional<Orientation> o = parse_orientation(c.name);
  if (!o) {
    *err = at(name, s + 13) + "expected \"Component N28W\" (or Up), found " +
           shown(lines[s + 12]);
    return false;
  }
  c.vertical = o->vertical;
  c.azimuth = o->azimuth;
  // "Acceleration:  Peak -11026.2 mm/s/s at  44.87 s"
  const std::vector<std::string_view> peak =
      words(after(lines[s + 13], "Peak"));
  const std::optional<double> factor =
      peak.size() > 1 ? unit_to_gal(peak[1]) : std::nullopt;
  if (!starts_with_nocase(lines[s + 13], "Acceleration:") || !factor ||
      !parse_real(peak[0])) {
    *err = at(name, s + 14) +
           "expected \"Acceleration:  Peak VALUE mm/s/s at ...\" (the unit of "
           "the data), found " +
           shown(lines[s + 13]);
    return false;
  }
  const double peak_factor = factor.value_or(1.0);
  c.unit = peak[1];
  c.to_gal = peak_factor;
  // V1A: "Raw readings in units of 1.00 mm/s/s".
  const std::vector<std::string_view> raw =
      words(after(lines[s + 10], "in units of"));
  if (raw.size() > 1) {
    const std::optional<double> scale = parse_real(raw[0]);
    const std::optional<double> raw_factor = unit_to_gal(raw[1]);
    if (!scale || !raw_factor || !(*scale > 0)) {
      *err = at(name, s + 11) +
             "expected \"in units of SCALE UNIT\" with an acceleration unit, "
             "found " +
             shown(lines[s + 10]);
      return false;
    }
    c.to_gal = *scale * *raw_factor;
  }
  c.stated_peak = parse_real(peak[0]).value_or(0.0) * peak_factor;
  c.stated_peak_tolerance = half_last_digit(peak[0]) * peak_factor;

  std::size_t pos = s + kTextLines + kIntegerLines;
  std::vector<double> reals;
  if (!read_fixed_block(name, lines, &pos, kIntervalIndex, kLayout,
                        "real header value", &reals, err)) {
    return false;
  }
  c.interval = reals[kIntervalIndex - 1];
  if (!(c.interval > 0)) {
    *err = at(name, s + kTextLines + kIntegerLines + 3) +
           "expected the sampling interval as real header value 26, found " +
           std::to_string(c.interval);
    return false;
  }
  pos = header_end;
  const std::size_t blocks = corrected ? 3 : 1;
  c.source_line = static_cast<int>(pos + 1);
  std::vector<double> values;
  if (!read_fixed_block(name, lines, &pos, n, kLayout, "sample", &values,
                        err)) {
    return false;
  }
  for (std::size_t b = 1; b < blocks; ++b) {
    std::vector<double> other;
    if (!read_fixed_block(name, lines, &pos, n, kLayout,
                          b == 1 ? "velocity value" : "displacement value",
                          &other, err)) {
      return false;
    }
  }
  c.gal.reserve(values.size());
  for (double v : values) c.gal.push_back(v * c.to_gal);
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
