// AFAD (Turkey) ASCII: "KEY : value" header lines, a title line naming the
// three columns, then one line per sample time:
//
//   STATION ID              : 4304
//   RECORD TIME             : 20/07/2017 22:31:14.000000 (GMT)
//   NUMBER OF DATA          : 37671
//   SAMPLING INTERVAL (sec) : 0.01
//   RAW PGA VALUES (gal)    : (N-S) 1.218825 (E-W) 1.207812 (U-D) 0.645862
//   ...
//          N-S          E-W          U-D
//      -0.000200      0.000010     0.000207
//
// The unit is the one the PGA line names; its peaks are unsigned.
#include <array>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

std::string_view value_of(std::string_view line) {
  const std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view()
                                         : trim(line.substr(colon + 1));
}

}  // namespace

bool read_afad(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  Channel c;
  c.source = std::string(name);
  c.format = "AFAD";
  c.network = "TK";
  std::optional<long long> count;
  std::string_view pga;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::vector<std::string_view> w = words(line);
    if (w.size() == 3 && !parse_real(w[0]) && parse_orientation(w[0]) &&
        parse_orientation(w[1]) && parse_orientation(w[2]) &&
        line.find(':') == std::string_view::npos) {
      break;  // the column titles
    }
    if (starts_with_nocase(line, "STATION ID")) c.station = value_of(line);
    if (starts_with_nocase(line, "RECORD TIME")) c.start = value_of(line);
    if (starts_with_nocase(line, "EARTHQUAKE DATE")) c.origin = value_of(line);
    if (starts_with_nocase(line, "NUMBER OF DATA")) {
      count = parse_integer(value_of(line));
      if (!count || *count < 1) {
        *err = at(name, i + 1) + "expected the number of samples, found " +
               shown(value_of(line));
        return false;
      }
    }
    if (starts_with_nocase(line, "SAMPLING INTERVAL")) {
      const std::optional<double> dt = parse_real(value_of(line));
      if (!dt || !(*dt > 0)) {
        *err = at(name, i + 1) +
               "expected the sampling interval in seconds, found " +
               shown(value_of(line));
        return false;
      }
      c.interval = *dt;
    }
    if (starts_with_nocase(line, "RAW PGA VALUES")) {
      const std::size_t open = line.find('('), close = line.find(')');
      std::optional<double> factor;
      if (open != std::string_view::npos && close != std::string_view::npos &&
          close > open && close < line.find(':')) {
        c.unit = line.substr(open + 1, close - open - 1);
        factor = unit_to_gal(c.unit);
      }
      if (!factor) {
        *err = at(name, i + 1) +
               "expected the unit of the data in \"RAW PGA VALUES (gal)\", "
               "found " +
               shown(line);
        return false;
      }
      c.to_gal = *factor;
      pga = value_of(line);
    }
  }
  if (i == lines.size()) {
    *err = at(name, i + 1) +
           "expected the column titles \"N-S E-W U-D\" after the header, "
           "found the end of the file";
    return false;
  }
  if (c.station.empty() || !count || !(c.interval > 0) || c.unit.empty()) {
    *err = at(name, i + 1) + "expected the header lines " +
           (c.station.empty() ? "STATION ID, " : "") +
           (!count ? "NUMBER OF DATA, " : "") +
           (!(c.interval > 0) ? "SAMPLING INTERVAL (sec), " : "") +
           (c.unit.empty() ? "RAW PGA VALUES (unit), " : "") +
           "before the column titles";
    err->erase(err->rfind(", "), 1);
    return false;
  }
  const std::vector<std::string_view> titles = words(lines[i]);
  const auto n = static_cast<std::size_t>(*count);
  std::array<Channel, 3> channels;
  for (std::size_t k = 0; k < 3; ++k) {
    channels[k] = c;
    channels[k].name = titles[k];
    const Orientation o = *parse_orientation(titles[k]);
    channels[k].vertical = o.vertical;
    channels[k].azimuth = o.azimuth;
    channels[k].source_line = static_cast<int>(i + 2);
    channels[k].gal.reserve(std::min(n, lines.size()));
    // "(N-S) 1.218825 (E-W) 1.207812 (U-D) 0.645862"
    const std::string label = "(" + std::string(titles[k]) + ")";
    const std::size_t pos = pga.find(label);
    if (pos != std::string_view::npos) {
      const std::vector<std::string_view> w =
          words(pga.substr(pos + label.size()));
      if (!w.empty() && parse_real(w[0])) {
        channels[k].stated_peak = *parse_real(w[0]) * c.to_gal;
        channels[k].stated_peak_tolerance = half_last_digit(w[0]) * c.to_gal;
        channels[k].peak_unsigned = true;
      }
    }
  }
  std::size_t line = i + 1;
  for (; line < lines.size(); ++line) {
    const std::vector<std::string_view> w = words(lines[line]);
    if (w.empty()) continue;
    if (channels[0].gal.size() == n) {
      *err = at(name, line + 1) + "expected the end of the data after " +
             std::to_string(n) + " lines (NUMBER OF DATA), found " +
             shown(lines[line]);
      return false;
    }
    if (w.size() != 3) {
      *err = at(name, line + 1) + "expected 3 values, found " +
             std::to_string(w.size()) + ": " + shown(lines[line]);
      return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      const std::optional<double> v = parse_real(w[k]);
      if (!v) {
        *err = at(name, line + 1) + "expected a sample, found " + shown(w[k]);
        return false;
      }
      channels[k].gal.push_back(*v * c.to_gal);
    }
  }
  if (channels[0].gal.size() != n) {
    *err = at(name, line + 1) + "expected " + std::to_string(n) +
           " lines of samples (NUMBER OF DATA), found " +
           std::to_string(channels[0].gal.size()) + " and the end of the file";
    return false;
  }
  for (Channel& ch : channels) out->push_back(std::move(ch));
  return true;
}

}  // namespace smproc::tools
