// AFAD (Turkey) ASCII: "KEY : value" header lines, a title line naming the
// three columns, then one line per sample time:
//
//   PLACE                   : KUTAHYA GEDIZ METEOROLOJI MUDURLUGU
//   EARTHQUAKE DATE         : 2017/07/20 22:31:09 (GMT)
//   EPICENTER COORDINATES   : 36.91980N-27.44350E
//   EARTHQUAKE DEPTH (km)   : 19.44
//   EARTHQUAKE MAGNITUDE    : 6.5 Mw
//   STATION ID              : 4304
//   STATION COORDINATES     : 38.99478N-29.40040E
//   STATION ALTITUDE (m)    : 735
//   RECORD TIME             : 20/07/2017 22:31:14.000000 (GMT)
//   NUMBER OF DATA          : 37671
//   SAMPLING INTERVAL (sec) : 0.01
//   RAW PGA VALUES (gal)    : (N-S) 1.218825 (E-W) 1.207812 (U-D) 0.645862
//   ...
//          N-S          E-W          U-D
//      -0.000200      0.000010     0.000207
//
// The unit is the one the PGA line names; its peaks are unsigned. The
// record time is written day first; the zone of both times is named in
// parentheses. Names are in ISO-8859-9 (Turkish) unless they are UTF-8.
#include <algorithm>
#include <array>

#include "common/clean_text.h"
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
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

// What the header lines hold: a channel with what the three columns share,
// the declared count and the PGA values.
struct AfadHeader {
  Channel c;
  std::optional<long long> count;
  std::string_view pga;  // "(N-S) 1.218825 (E-W) 1.207812 (U-D) 0.645862"
};

// The characters where ISO-8859-9 differs from Latin-1.
constexpr std::array<std::pair<unsigned char, const char*>, 6> kTurkish = {{
    {0xD0, "\u011E"},  // G breve
    {0xDD, "\u0130"},  // I with dot
    {0xDE, "\u015E"},  // S cedilla
    {0xF0, "\u011F"},
    {0xFD, "\u0131"},  // dotless i
    {0xFE, "\u015F"},
}};

// `text` in UTF-8: kept when it already is, else read as ISO-8859-9.
std::string turkish_text(std::string_view text) {
  if (clean_text(text) == text) return std::string(text);
  std::string latin;
  std::string s;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const auto it =
        std::find_if(kTurkish.begin(), kTurkish.end(),
                     [byte](const auto& t) { return t.first == byte; });
    if (it == kTurkish.end()) {
      latin += ch;
      continue;
    }
    s += clean_text(latin) + it->second;
    latin.clear();
  }
  return s + clean_text(latin);
}

// "2017/07/20 22:31:09 (GMT)" or, day first, "20/07/2017 22:31:14.000000
// (GMT)", in UTC.
std::optional<std::string> utc_of(std::string_view value, bool day_first) {
  std::string t(value);
  for (char& ch : t) {
    if (ch == '(' || ch == ')') ch = ' ';
  }
  if (day_first) {
    const std::vector<std::string_view> w = words(t);
    if (w.empty() || w[0].size() != 10) return std::nullopt;
    const std::string_view d = w[0];
    t = std::string(d.substr(6, 4)) + "/" + std::string(d.substr(3, 2)) + "/" +
        std::string(d.substr(0, 2)) + t.substr(t.find(d) + d.size());
  }
  return utc_from_text(t);
}

// "36.91980N-27.44350E": degrees with their hemispheres.
void read_position(std::string_view v, std::optional<double>* latitude,
                   std::optional<double>* longitude) {
  v = trim(v);
  const std::size_t ns = v.find_first_of("NS");
  if (ns == std::string_view::npos || v.size() < ns + 3 || v[ns + 1] != '-' ||
      (v.back() != 'E' && v.back() != 'W')) {
    return;
  }
  const std::optional<double> lat = parse_real(v.substr(0, ns));
  const std::optional<double> lon =
      parse_real(v.substr(ns + 2, v.size() - ns - 3));
  if (!lat || !lon || *lat < 0 || *lat > 90 || *lon < 0 || *lon > 180) return;
  *latitude = v[ns] == 'S' ? -*lat : *lat;
  *longitude = v.back() == 'W' ? -*lon : *lon;
}

// One kind of header line: its label and what reading its value sets;
// false with *err set when the value is not what the line must hold.
struct HeaderLine {
  std::string_view label;
  bool (*read)(std::string_view name, std::size_t line_no,
               std::string_view line, AfadHeader* h, std::string* err);
};

constexpr std::array<HeaderLine, 12> kHeaderLines = {{
    {"PLACE",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.station_name = turkish_text(value_of(line));
       return true;
     }},
    {"STATION ID",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.station = value_of(line);
       return true;
     }},
    {"STATION COORDINATES",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       read_position(value_of(line), &h->c.latitude, &h->c.longitude);
       return true;
     }},
    {"STATION ALTITUDE",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.elevation_m = parse_real(value_of(line));
       return true;
     }},
    {"RECORD TIME",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.start = value_of(line);
       h->c.start_utc = utc_of(value_of(line), true);
       return true;
     }},
    {"EARTHQUAKE DATE",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.origin = value_of(line);
       h->c.event.origin_time_utc = utc_of(value_of(line), false);
       return true;
     }},
    {"EPICENTER COORDINATES",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       read_position(value_of(line), &h->c.event.latitude,
                     &h->c.event.longitude);
       return true;
     }},
    {"EARTHQUAKE DEPTH",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       h->c.event.depth_km = parse_real(value_of(line));
       return true;
     }},
    {"EARTHQUAKE MAGNITUDE",
     [](std::string_view, std::size_t, std::string_view line, AfadHeader* h,
        std::string*) {
       // "6.5 Mw"
       const std::vector<std::string_view> w = words(value_of(line));
       h->c.event.magnitude = w.empty() ? std::nullopt : parse_real(w[0]);
       if (h->c.event.magnitude && w.size() > 1) {
         h->c.event.magnitude_type = std::string(w[1]);
       }
       return true;
     }},
    {"NUMBER OF DATA",
     [](std::string_view name, std::size_t line_no, std::string_view line,
        AfadHeader* h, std::string* err) {
       h->count = parse_integer(value_of(line));
       if (h->count && *h->count >= 1) return true;
       *err = at(name, line_no) + "expected the number of samples, found " +
              shown(value_of(line));
       return false;
     }},
    {"SAMPLING INTERVAL",
     [](std::string_view name, std::size_t line_no, std::string_view line,
        AfadHeader* h, std::string* err) {
       const std::optional<double> dt = parse_real(value_of(line));
       if (dt && *dt > 0) {
         h->c.interval = *dt;
         return true;
       }
       *err = at(name, line_no) +
              "expected the sampling interval in seconds, found " +
              shown(value_of(line));
       return false;
     }},
    {"RAW PGA VALUES",
     [](std::string_view name, std::size_t line_no, std::string_view line,
        AfadHeader* h, std::string* err) {
       // "RAW PGA VALUES (gal)": the unit of the data.
       const std::size_t open = line.find('('), close = line.find(')');
       std::optional<double> factor;
       if (open != std::string_view::npos && close != std::string_view::npos &&
           close > open && close < line.find(':')) {
         h->c.unit = line.substr(open + 1, close - open - 1);
         factor = unit_to_gal(h->c.unit);
       }
       if (!factor) {
         *err = at(name, line_no) +
                "expected the unit of the data in \"RAW PGA VALUES (gal)\", "
                "found " +
                shown(line);
         return false;
       }
       h->c.to_gal = *factor;
       h->pga = value_of(line);
       return true;
     }},
}};

// The column titles: three orientations, no colon.
bool is_titles(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  return w.size() == 3 && !parse_real(w[0]) && parse_orientation(w[0]) &&
         parse_orientation(w[1]) && parse_orientation(w[2]) &&
         line.find(':') == std::string_view::npos;
}

// The header lines up to the column titles (*titles: their 0-based line).
bool read_header(std::string_view name,
                 const std::vector<std::string_view>& lines, AfadHeader* h,
                 std::size_t* titles, std::string* err) {
  std::size_t i = 0;
  for (; i < lines.size() && !is_titles(lines[i]); ++i) {
    for (const HeaderLine& k : kHeaderLines) {
      if (starts_with_nocase(lines[i], k.label) &&
          !k.read(name, i + 1, lines[i], h, err)) {
        return false;
      }
    }
  }
  *titles = i;
  if (i == lines.size()) {
    *err = at(name, i + 1) +
           "expected the column titles \"N-S E-W U-D\" after the header, "
           "found the end of the file";
    return false;
  }
  const Channel& c = h->c;
  if (c.station.empty() || !h->count || !(c.interval > 0) || c.unit.empty()) {
    *err = at(name, i + 1) + "expected the header lines " +
           (c.station.empty() ? "STATION ID, " : "") +
           (!h->count ? "NUMBER OF DATA, " : "") +
           (!(c.interval > 0) ? "SAMPLING INTERVAL (sec), " : "") +
           (c.unit.empty() ? "RAW PGA VALUES (unit), " : "") +
           "before the column titles";
    err->erase(err->rfind(", "), 1);
    return false;
  }
  return true;
}

// The three channels the titles name, each with its stated peak:
// "(N-S) 1.218825 (E-W) 1.207812 (U-D) 0.645862".
std::array<Channel, 3> channels_of(const AfadHeader& h, std::string_view titles,
                                   std::size_t first_sample, std::size_t n) {
  const std::vector<std::string_view> w = words(titles);
  std::array<Channel, 3> channels;
  for (std::size_t k = 0; k < 3; ++k) {
    Channel& ch = channels[k];
    ch = h.c;
    ch.name = w[k];
    const Orientation o = *parse_orientation(w[k]);
    ch.vertical = o.vertical;
    ch.azimuth = o.azimuth;
    ch.source_line = static_cast<int>(first_sample + 1);
    ch.gal.reserve(n);
    const std::string label = "(" + std::string(w[k]) + ")";
    const std::size_t pos = h.pga.find(label);
    if (pos == std::string_view::npos) continue;
    const std::vector<std::string_view> peak =
        words(h.pga.substr(pos + label.size()));
    if (!peak.empty() && parse_real(peak[0])) {
      ch.stated_peak = *parse_real(peak[0]) * h.c.to_gal;
      ch.stated_peak_tolerance = half_last_digit(peak[0]) * h.c.to_gal;
      ch.peak_unsigned = true;
    }
  }
  return channels;
}

// Lines of three values from `first` (0-based) to the end of the file,
// `n` of them.
bool read_rows(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t first,
               std::size_t n, std::array<Channel, 3>* channels,
               std::string* err) {
  std::size_t line = first;
  std::vector<double>& first_column = (*channels)[0].gal;
  for (; line < lines.size(); ++line) {
    const std::vector<std::string_view> w = words(lines[line]);
    if (w.empty()) continue;
    if (first_column.size() == n) {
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
      Channel& ch = (*channels)[k];
      ch.gal.push_back(*v * ch.to_gal);
    }
  }
  if (first_column.size() != n) {
    *err = at(name, line + 1) + "expected " + std::to_string(n) +
           " lines of samples (NUMBER OF DATA), found " +
           std::to_string(first_column.size()) + " and the end of the file";
    return false;
  }
  return true;
}

}  // namespace

bool read_afad(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  AfadHeader h;
  h.c.source = std::string(name);
  h.c.format = "AFAD";
  h.c.network = "TK";
  h.c.processing_level = "raw";
  std::size_t titles = 0;
  if (!read_header(name, lines, &h, &titles, err)) return false;
  const auto n = static_cast<std::size_t>(*h.count);
  std::array<Channel, 3> channels =
      channels_of(h, lines[titles], titles + 1, std::min(n, lines.size()));
  if (!read_rows(name, lines, titles + 1, n, &channels, err)) return false;
  for (Channel& ch : channels) out->push_back(std::move(ch));
  return true;
}

}  // namespace smproc::tools
