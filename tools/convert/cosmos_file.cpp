// COSMOS V1/V2: one block per channel,
//
//   Uncorrected acceleration  (Format v01.20 with 13 text lines) Src: ...
//   ... 13 text lines: line 5 "Statn No: 05- 23837 Code:CE-23837 ...",
//       line 8 "Rcrd start time: 8/29/2018, 02:33:  .0 UTC (Q=5) ...",
//       line 9 "Sta Chan  1: 360 deg (Rcrdr Chan  1)"
//    100 Integer-header values follow on  10 lines, Format= (10I8)
//    100 Real-header values follow on  17 lines, Format= (6F13.6)
//      1 Comment line(s) follow, each starting with a "|":
//      13400 acceleration pts, approx  67 secs, units=g.  (02)Format=(8f9.6)
//   ... the samples ...
//   End-of-data for Chan  1 acceleration
//
// Real header value 34 is the sampling interval, 64 the peak in the
// block's unit.
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/channel_blocks.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kIntervalIndex = 34;  // 1-based real header values
constexpr std::size_t kPeakIndex = 64;
constexpr double kUnknown = -999.0;

struct Count {
  std::size_t values = 0;
  std::size_t lines = 0;
  std::string_view layout;
};

// " 100 Integer-header values follow on  10 lines, Format= (10I8)"
bool parse_count_line(std::string_view line, Count* c) {
  const std::vector<std::string_view> w = words(line);
  const std::size_t on = find_nocase(line, "follow on");
  const std::size_t format = find_nocase(line, "Format=");
  if (w.empty() || on == std::string_view::npos ||
      format == std::string_view::npos) {
    return false;
  }
  const auto values = parse_integer(w[0]);
  const std::vector<std::string_view> after = words(line.substr(on + 9));
  const auto count = after.empty() ? std::nullopt : parse_integer(after[0]);
  if (!values || !count || *values < 0 || *count < 0 || *values > 100000 ||
      *count > 100000) {
    return false;
  }
  c->values = static_cast<std::size_t>(*values);
  c->lines = static_cast<std::size_t>(*count);
  c->layout = trim(line.substr(format + 7));
  return parse_layout(c->layout).has_value();
}

std::string_view after_label(std::string_view line, std::string_view label,
                             std::string_view stop) {
  const std::size_t pos = find_nocase(line, label);
  if (pos == std::string_view::npos) return {};
  std::string_view rest = line.substr(pos + label.size());
  const std::size_t end = find_nocase(rest, stop);
  return trim(rest.substr(0, end));
}

// The text of real header value `index` (1-based).
std::string_view header_field(const std::vector<std::string_view>& lines,
                              std::size_t first, std::size_t index,
                              const FieldLayout& layout) {
  const std::size_t k = index - 1;
  const std::size_t line =
      first + k / static_cast<std::size_t>(layout.per_line);
  const std::size_t col = (k % static_cast<std::size_t>(layout.per_line)) *
                          static_cast<std::size_t>(layout.width);
  if (line >= lines.size() || col >= lines[line].size()) return {};
  return lines[line].substr(col, static_cast<std::size_t>(layout.width));
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  const std::string_view first = lines[start];
  const std::size_t with = find_nocase(first, "with");
  const auto text_count =
      with == std::string_view::npos
          ? std::nullopt
          : parse_integer(words(first.substr(with + 4)).empty()
                              ? std::string_view()
                              : words(first.substr(with + 4))[0]);
  if (find_nocase(first, "(Format v") == std::string_view::npos ||
      !text_count || *text_count < 9 || *text_count > 1000) {
    *err = at(name, start + 1) +
           "expected a COSMOS block header \"... (Format v01.20 with 13 text "
           "lines) ...\", found " +
           shown(first);
    return false;
  }
  const auto text_lines_n = static_cast<std::size_t>(*text_count);
  if (start + text_lines_n >= lines.size()) {
    *err = at(name, lines.size() + 1) + "expected " +
           std::to_string(text_lines_n) +
           " text lines and the integer header, found the end of the file";
    return false;
  }
  Channel c;
  c.source = std::string(name);
  c.format = "COSMOS";
  if (find_nocase(first, "counts") != std::string_view::npos) {
    *err = at(name, start + 1) +
           "expected acceleration in a physical unit, found raw counts";
    return false;
  }
  // Station "Code:CE-23837", start time, channel.
  const std::string_view code =
      words(after_label(lines[start + 4], "Code:", "\t")).empty()
          ? std::string_view()
          : words(after_label(lines[start + 4], "Code:", "\t"))[0];
  const std::size_t dash = code.find('-');
  if (dash != std::string_view::npos) {
    c.network = code.substr(0, dash);
    c.station = code.substr(dash + 1);
  } else {
    c.station = code;
  }
  c.origin = after_label(lines[start + 3], "Origin:", "\t");
  c.start = after_label(lines[start + 7], "start time:", "(");
  c.name = after_label(lines[start + 8], "Chan", "(");
  if (const std::size_t colon = c.name.find(':'); colon != std::string::npos) {
    c.name = trim(std::string_view(c.name).substr(colon + 1));
  }
  const std::optional<Orientation> o = parse_orientation(c.name);
  if (c.station.empty() || !o) {
    *err = at(name, start + (c.station.empty() ? 5 : 9)) +
           (c.station.empty()
                ? "expected the station as \"Code:NET-STATION\", found " +
                      shown(lines[start + 4])
                : "expected the channel as \"Sta Chan  1: 360 deg\", found " +
                      shown(lines[start + 8]));
    return false;
  }
  c.vertical = o->vertical;
  c.azimuth = o->azimuth;

  std::size_t pos = start + text_lines_n;
  Count ints, reals;
  if (!parse_count_line(lines[pos], &ints)) {
    *err = at(name, pos + 1) +
           "expected \"100 Integer-header values follow on 10 lines, Format= "
           "(10I8)\", found " +
           shown(lines[pos]);
    return false;
  }
  pos += 1 + ints.lines;
  if (pos >= lines.size() || !parse_count_line(lines[pos], &reals)) {
    *err = at(name, pos + 1) +
           "expected \"100 Real-header values follow on 17 lines, Format= "
           "(6F13.6)\", found " +
           (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
    return false;
  }
  const std::size_t real_first = pos + 1;
  const FieldLayout real_layout = *parse_layout(reals.layout);
  std::vector<double> real_values;
  std::size_t real_line = real_first;
  if (!read_fixed_block(name, lines, &real_line,
                        std::min(reals.values, kPeakIndex), real_layout,
                        "real header value", &real_values, err)) {
    return false;
  }
  if (real_values.size() < kIntervalIndex ||
      !(real_values[kIntervalIndex - 1] > 0)) {
    *err = at(name, real_first +
                        (kIntervalIndex - 1) /
                            static_cast<std::size_t>(real_layout.per_line) +
                        1) +
           "expected the sampling interval in seconds as real header value "
           "34, found none";
    return false;
  }
  c.interval = real_values[kIntervalIndex - 1];
  pos = real_first + reals.lines;
  // Comment lines.
  if (pos >= lines.size() ||
      find_nocase(lines[pos], "Comment") == std::string_view::npos) {
    *err = at(name, pos + 1) + "expected \"n Comment line(s) follow\", found " +
           (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
    return false;
  }
  const auto comments = parse_integer(words(lines[pos])[0]);
  if (!comments || *comments < 0 || *comments > 100000) {
    *err = at(name, pos + 1) + "expected the number of comment lines, found " +
           shown(lines[pos]);
    return false;
  }
  pos += 1 + static_cast<std::size_t>(*comments);

  // Data blocks: acceleration is kept, any other is passed over.
  bool have_acceleration = false;
  while (pos < lines.size() &&
         find_nocase(lines[pos], "End-of-data") == std::string_view::npos) {
    const std::string_view line = lines[pos];
    const std::vector<std::string_view> w = words(line);
    const long long n = w.empty() ? 0 : parse_integer(w[0]).value_or(0);
    const std::size_t units = find_nocase(line, "units=");
    const std::size_t format = find_nocase(line, "Format=");
    std::string unit;
    if (units != std::string_view::npos) {
      std::string_view u = line.substr(units + 6);
      u = u.substr(0, u.find_first_of(" \t,("));
      if (!u.empty() && u.back() == '.') u.remove_suffix(1);
      unit = u;
    }
    const std::optional<FieldLayout> layout =
        format == std::string_view::npos
            ? std::nullopt
            : parse_layout(line.substr(format + 7));
    if (n < 1 || !layout || unit.empty()) {
      *err = at(name, pos + 1) +
             "expected \"13400 acceleration pts, approx 67 secs, units=g. "
             "(02)Format=(8f9.6)\", found " +
             shown(line);
      return false;
    }
    const bool acceleration =
        find_nocase(line, "accel") != std::string_view::npos;
    if (acceleration) {
      const std::optional<double> factor = unit_to_gal(unit);
      if (!factor) {
        *err = at(name, pos + 1) +
               "expected an acceleration unit (g, cm/sec2, m/s2, ...) after "
               "units=, found " +
               shown(unit);
        return false;
      }
      c.unit = unit;
      c.to_gal = *factor;
      c.source_line = static_cast<int>(pos + 2);
    }
    ++pos;
    std::vector<double> values;
    if (!read_fixed_block(name, lines, &pos, static_cast<std::size_t>(n),
                          *layout, "sample", &values, err)) {
      return false;
    }
    if (acceleration && !have_acceleration) {
      have_acceleration = true;
      c.gal.reserve(values.size());
      for (double v : values) c.gal.push_back(v * c.to_gal);
    }
  }
  if (!have_acceleration) {
    *err = at(name, pos + 1) +
           "expected an acceleration data block in the channel that starts "
           "on line " +
           std::to_string(start + 1) + ", found " +
           (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
    return false;
  }
  if (real_values.size() >= kPeakIndex &&
      real_values[kPeakIndex - 1] != kUnknown) {
    c.stated_peak = real_values[kPeakIndex - 1] * c.to_gal;
    c.stated_peak_tolerance = half_last_digit(header_field(
                                  lines, real_first, kPeakIndex, real_layout)) *
                              c.to_gal;
  }
  if (pos < lines.size()) ++pos;  // the End-of-data line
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
