// CSMIP/DMG V1 and V2: one block per channel, text lines, an integer and a
// real header, then the data, the block closed by a "/&" line:
//
//   Uncorrected Accelerogram Data             Processed: 08/29/18, CGS ...
//   23837-L1193-18241.36                 Start time:  8/29/18, 02:33:  .0 UTC
//   Station No. 23837   34.063N, 117.785W ...
//   Chan  1: 360 Deg
//   Units of uncor data are sec and g.         Max  =  -.105 g, at ...
//    13400 Accelerogram points at 200 pts/sec in units of g.  Format: (8f9.6)
//
// V2 blocks hold three data blocks, acceleration, velocity and
// displacement, each after its own count line:
//
//    15050 points of accel data equally spaced at  .020 sec, in cm/sec2.
//    (8f10.6)
//
// and state "Peak acceleration = 82.584 cm/sec/sec". The samples are read
// by their columns: values such as "  1.171726-12.626200" run together.
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/channel_blocks.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

std::string_view after(std::string_view line, std::string_view label) {
  const std::size_t pos = find_nocase(line, label);
  return pos == std::string_view::npos ? std::string_view()
                                       : line.substr(pos + label.size());
}

std::string_view first_word(std::string_view s) {
  const std::vector<std::string_view> w = words(s);
  return w.empty() ? std::string_view() : w[0];
}

struct DataLine {
  std::size_t count = 0;
  bool acceleration = false;
  double interval = 0;  // 0 when the line does not say
  std::string unit;
  FieldLayout layout;
};

// " 13400 Accelerogram points at 200 pts/sec in units of g.  Format: (8f9.6)"
// " 15050 points of accel data equally spaced at  .020 sec, in cm/sec2.
// (8f10.6)"
bool parse_data_line(std::string_view line, DataLine* d) {
  const std::size_t open = line.rfind('(');
  const auto n = parse_integer(first_word(line));
  if (!n || *n < 1 || open == std::string_view::npos ||
      find_nocase(line, "points") == std::string_view::npos) {
    return false;
  }
  const std::optional<FieldLayout> layout = parse_layout(line.substr(open));
  if (!layout) return false;
  d->count = static_cast<std::size_t>(*n);
  d->layout = *layout;
  d->acceleration = find_nocase(line, "accel") != std::string_view::npos;
  std::string_view unit = after(line, "units of ");
  if (unit.empty()) unit = after(line, " in ");
  unit = first_word(unit);
  while (!unit.empty() && (unit.back() == '.' || unit.back() == ',')) {
    unit.remove_suffix(1);
  }
  d->unit = unit;
  if (const std::string_view rate = after(line, " at "); !rate.empty()) {
    const std::vector<std::string_view> w = words(rate);
    const auto v = w.empty() ? std::nullopt : parse_real(w[0]);
    if (v && *v > 0 && w.size() > 1) {
      if (starts_with_nocase(w[1], "pts/sec")) d->interval = 1.0 / *v;
      if (starts_with_nocase(w[1], "sec")) d->interval = *v;
    }
  }
  return true;
}

bool is_block_end(std::string_view line) {
  return trim(line).substr(0, 2) == "/&";
}

bool read_block(std::string_view name,
                const std::vector<std::string_view>& lines, std::size_t* i,
                std::vector<Channel>* out, std::string* err) {
  const std::size_t start = *i;
  Channel c;
  c.source = std::string(name);
  c.format = "CSMIP/DMG";
  std::size_t pos = start;
  std::optional<std::string_view> peak_text;  // in the block's unit
  std::string peak_unit;
  DataLine data;
  // The text and headers up to the first data count line.
  for (; pos < lines.size(); ++pos) {
    const std::string_view line = lines[pos];
    if (parse_data_line(line, &data)) break;
    if (is_block_end(line)) break;
    if (c.start.empty()) {
      std::string_view s = trim(after(line, "Start time:"));
      c.start = trim(s.substr(0, s.find('(')));
    }
    if (c.name.empty()) {
      std::string_view ch = after(line, "Chan ");
      if (const std::size_t colon = ch.find(':');
          colon != std::string_view::npos && colon < 6) {
        ch = trim(ch.substr(colon + 1));
        const std::vector<std::string_view> w = words(ch);
        if (!w.empty()) {
          c.name = w[0];
          if (w.size() > 1 && starts_with_nocase(w[1], "deg")) {
            c.name += " " + std::string(w[1]);
          }
        }
      }
    }
    if (c.station.empty()) {
      std::string_view st = after(line, "Station No.");
      if (st.empty()) st = after(line, "Station Id.");
      c.station = first_word(st);
    }
    if (c.network.empty()) {
      // "15481673.CI.WLT.--.HN": event, network, station, location, band.
      const std::string_view w = first_word(line);
      const std::size_t a = w.find('.');
      const std::size_t b =
          a == std::string_view::npos ? a : w.find('.', a + 1);
      if (b != std::string_view::npos && parse_integer(w.substr(0, a))) {
        c.network = w.substr(a + 1, b - a - 1);
        c.origin = "event " + std::string(w.substr(0, a));
      }
    }
    if (c.origin.empty()) {
      std::string_view o = trim(after(line, "(Origin:"));
      if (!o.empty()) c.origin = trim(o.substr(0, o.find(')')));
    }
    if (!peak_text) {
      std::string_view p = after(line, "Peak acceleration =");
      if (p.empty() &&
          find_nocase(line, "Units of") != std::string_view::npos) {
        p = after(line, "Max  =");
        if (p.empty()) p = after(line, "Max =");
      }
      const std::vector<std::string_view> w = words(p);
      if (w.size() > 1 && parse_real(w[0])) {
        peak_text = w[0];
        std::string_view u = w[1];
        while (!u.empty() && (u.back() == ',' || u.back() == '.'))
          u.remove_suffix(1);
        peak_unit = u;
      }
    }
  }
  if (pos >= lines.size() || is_block_end(lines[pos])) {
    *err = at(name, pos + 1) +
           "expected the acceleration count line \"13400 Accelerogram points "
           "at 200 pts/sec in units of g. Format: (8f9.6)\", found " +
           (pos < lines.size() ? shown(lines[pos]) : "the end of the file");
    return false;
  }
  const std::optional<Orientation> o = parse_orientation(c.name);
  if (c.station.empty() || !o) {
    *err = at(name, start + 1) +
           "expected the station (\"Station No. 23837\") and the channel "
           "(\"Chan  1: 360 Deg\") in the block's text lines, found " +
           (c.station.empty() ? "no station" : "channel " + shown(c.name));
    return false;
  }
  c.vertical = o->vertical;
  c.azimuth = o->azimuth;
  bool have_acceleration = false;
  while (pos < lines.size() && !is_block_end(lines[pos])) {
    if (!parse_data_line(lines[pos], &data)) {
      *err = at(name, pos + 1) +
             "expected a data count line such as \"15050 points of accel "
             "data equally spaced at .020 sec, in cm/sec2. (8f10.6)\" or the "
             "\"/&\" end of the channel, found " +
             shown(lines[pos]);
      return false;
    }
    const std::size_t count_line = pos;
    ++pos;
    std::vector<double> values;
    if (!read_fixed_block(name, lines, &pos, data.count, data.layout,
                          data.acceleration ? "sample" : "value", &values,
                          err)) {
      return false;
    }
    if (!data.acceleration || have_acceleration) continue;
    const std::optional<double> factor = unit_to_gal(data.unit);
    if (!factor) {
      *err = at(name, count_line + 1) +
             "expected an acceleration unit (g, cm/sec2, ...) in the count "
             "line, found " +
             shown(data.unit);
      return false;
    }
    if (!(data.interval > 0)) {
      *err = at(name, count_line + 1) +
             "expected the sampling rate (\"at 200 pts/sec\") or interval "
             "(\"equally spaced at .020 sec\"), found " +
             shown(lines[count_line]);
      return false;
    }
    have_acceleration = true;
    c.unit = data.unit;
    c.to_gal = *factor;
    c.interval = data.interval;
    c.source_line = static_cast<int>(count_line + 2);
    c.gal.reserve(values.size());
    for (double v : values) c.gal.push_back(v * c.to_gal);
  }
  if (!have_acceleration) {
    *err = at(name, pos + 1) +
           "expected an acceleration block in the channel that starts on "
           "line " +
           std::to_string(start + 1) + ", found none";
    return false;
  }
  if (peak_text) {
    if (const std::optional<double> f = unit_to_gal(peak_unit)) {
      c.stated_peak = *parse_real(*peak_text) * *f;
      c.stated_peak_tolerance = half_last_digit(*peak_text) * *f;
    }
  }
  if (pos < lines.size()) ++pos;  // the "/&" line
  *i = pos;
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
