// ESM ASCII: "KEY: value" header lines (the value may be empty), then one
// sample per line:
//
//   EVENT_DATE_YYYYMMDD: 20190728
//   EVENT_TIME_HHMMSS: 160908
//   EVENT_LATITUDE_DEGREE: 38.1000
//   MAGNITUDE_W:
//   MAGNITUDE_L: 4.6
//   NETWORK: HL
//   STATION_CODE: DLFA
//   STATION_NAME: Delfoi, Greece
//   DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS: 20190728_160905.700
//   SAMPLING_INTERVAL_S: 0.005000
//   NDATA: 13876
//   STREAM: HNE
//   UNITS: cm/s^2
//   PGA_CM/S^2: -0.227973
//   FILTER_TYPE: BUTTERWORTH
//   DATA_TYPE: ACCELERATION
//   ...
//   0.000000
//   -0.000000
//
// Times are UTC. The PGA is signed.
#include <array>
#include <map>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

struct Value {
  std::string_view text;
  std::size_t line;  // 1-based
};

// The header lines of one file, by key, and where the samples start.
struct EsmHeader {
  std::map<std::string, Value, std::less<>> values;
  std::size_t data_first = 0;  // 0-based line of the first sample

  const Value* get(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }
  // The value of `key` when the line is there and not empty.
  std::string_view text(std::string_view key) const {
    const Value* v = get(key);
    return v ? v->text : std::string_view();
  }
  std::optional<double> number(std::string_view key) const {
    return parse_real(text(key));
  }
};

// "KEY: value" or "KEY:" with no blank in KEY; the first other line starts
// the data.
EsmHeader read_header(const std::vector<std::string_view>& lines) {
  EsmHeader h;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t colon = line.find(": ");
    const std::size_t end_colon = line.size() && line.back() == ':'
                                      ? line.size() - 1
                                      : std::string_view::npos;
    const std::size_t k = colon != std::string_view::npos ? colon : end_colon;
    if (k == std::string_view::npos || k == 0 ||
        line.substr(0, k).find(' ') != std::string_view::npos) {
      break;
    }
    h.values[std::string(line.substr(0, k))] = {trim(line.substr(k + 1)),
                                                i + 1};
  }
  h.data_first = i;
  return h;
}

// The message for a header line that is missing or does not hold `what`.
bool refuse(std::string_view name, const EsmHeader& h, std::string_view key,
            std::string_view what, std::string* err) {
  const Value* v = h.get(key);
  *err = at(name, v ? v->line : h.data_first + 1) + "expected \"" +
         std::string(key) + ": " + std::string(what) + "\", found " +
         (v ? shown(v->text) : std::string("no such header line"));
  return false;
}

// Each header line the samples cannot be read without, and what reading it
// sets in the channel; false when the value is not what the line must hold.
struct RequiredLine {
  std::string_view key;
  std::string_view what;  // for the message
  bool (*read)(std::string_view value, Channel* c);
};

constexpr std::array<RequiredLine, 6> kRequiredLines = {{
    {"DATA_TYPE", "ACCELERATION",
     [](std::string_view v, Channel*) { return v == "ACCELERATION"; }},
    {"UNITS", "an acceleration unit such as cm/s^2",
     [](std::string_view v, Channel* c) {
       const std::optional<double> factor = unit_to_gal(v);
       if (!factor) return false;
       c->unit = v;
       c->to_gal = *factor;
       return true;
     }},
    {"SAMPLING_INTERVAL_S", "the interval in seconds",
     [](std::string_view v, Channel* c) {
       const std::optional<double> dt = parse_real(v);
       if (!dt || !(*dt > 0)) return false;
       c->interval = *dt;
       return true;
     }},
    {"NDATA", "the number of samples",
     [](std::string_view v, Channel* c) {
       const std::optional<long long> n = parse_integer(v);
       if (!n || *n < 1) return false;
       c->original_samples = static_cast<std::size_t>(*n);
       return true;
     }},
    {"STREAM", "a channel such as HNE",
     [](std::string_view v, Channel* c) {
       const std::optional<Orientation> o = parse_orientation(v);
       if (!o) return false;
       c->name = v;
       c->vertical = o->vertical;
       c->azimuth = o->azimuth;
       return true;
     }},
    {"STATION_CODE", "the station code",
     [](std::string_view v, Channel* c) {
       c->station = v;
       return !v.empty();
     }},
}};

// "20190728" and "160908" or "160905.700", in UTC, as ISO 8601.
std::optional<std::string> utc_of(std::string_view date,
                                  std::string_view time) {
  if (date.size() != 8 || time.size() < 6) return std::nullopt;
  const auto part = [](std::string_view s, std::size_t at, std::size_t n) {
    return parse_integer(s.substr(at, n));
  };
  const auto y = part(date, 0, 4), mo = part(date, 4, 2), d = part(date, 6, 2);
  const auto h = part(time, 0, 2), mi = part(time, 2, 2);
  const std::optional<double> s = parse_real(time.substr(4));
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  return iso_utc({static_cast<int>(*y), static_cast<int>(*mo),
                  static_cast<int>(*d), static_cast<int>(*h),
                  static_cast<int>(*mi), *s});
}

// "20190728_160905.700"
std::optional<std::string> utc_of(std::string_view date_time) {
  const std::size_t gap = date_time.find('_');
  if (gap == std::string_view::npos) return std::nullopt;
  return utc_of(date_time.substr(0, gap), date_time.substr(gap + 1));
}

struct NumberLine {
  std::string_view key;
  std::optional<double> Channel::*station;
  std::optional<double> EventDescription::*event;
};

constexpr std::array<NumberLine, 6> kNumberLines = {{
    {"STATION_LATITUDE_DEGREE", &Channel::latitude, nullptr},
    {"STATION_LONGITUDE_DEGREE", &Channel::longitude, nullptr},
    {"STATION_ELEVATION_M", &Channel::elevation_m, nullptr},
    {"EVENT_LATITUDE_DEGREE", nullptr, &EventDescription::latitude},
    {"EVENT_LONGITUDE_DEGREE", nullptr, &EventDescription::longitude},
    {"EVENT_DEPTH_KM", nullptr, &EventDescription::depth_km},
}};

// The magnitudes a file may state, the first stated being taken.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2>
    kMagnitudes = {{{"MAGNITUDE_W", "Mw"}, {"MAGNITUDE_L", "ML"}}};

// "BUTTERWORTH, order 2, 0.200 to 30.000 Hz": the band the agency kept.
std::string filter_of(const EsmHeader& h) {
  std::string f(h.text("FILTER_TYPE"));
  if (f.empty()) return f;
  const std::string_view order = h.text("FILTER_ORDER");
  const std::string_view low = h.text("LOW_CUT_FREQUENCY_HZ");
  const std::string_view high = h.text("HIGH_CUT_FREQUENCY_HZ");
  if (!order.empty()) f += ", order " + std::string(order);
  if (!low.empty() && !high.empty()) {
    f += ", " + std::string(low) + " to " + std::string(high) + " Hz";
  } else if (!low.empty()) {
    f += ", low cut " + std::string(low) + " Hz";
  } else if (!high.empty()) {
    f += ", high cut " + std::string(high) + " Hz";
  }
  return f;
}

// What the header says of station, event, processing and peak, beyond what
// the samples need.
void describe(const EsmHeader& h, Channel* c) {
  c->network = h.text("NETWORK");
  c->start = h.text("DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS");
  c->start_utc = utc_of(c->start);
  const std::string_view id = h.text("EVENT_ID");
  const std::string_view date = h.text("EVENT_DATE_YYYYMMDD");
  const std::string_view time = h.text("EVENT_TIME_HHMMSS");
  if (h.get("EVENT_ID")) c->origin.append("event ").append(id);
  if (h.get("EVENT_DATE_YYYYMMDD") && h.get("EVENT_TIME_HHMMSS")) {
    if (!c->origin.empty()) c->origin += ' ';
    c->origin.append(date).append("_").append(time);
  }
  c->event.origin_time_utc = utc_of(date, time);
  c->station_name = h.text("STATION_NAME");
  c->location = h.text("LOCATION");
  for (const NumberLine& n : kNumberLines) {
    (n.station ? c->*n.station : c->event.*n.event) = h.number(n.key);
  }
  for (const auto& [key, type] : kMagnitudes) {
    if (const std::optional<double> m = h.number(key)) {
      c->event.magnitude = m;
      c->event.magnitude_type = std::string(type);
      break;
    }
  }
  c->processing_level = h.text("PROCESSING");
  c->agency_filter = filter_of(h);
  const std::string_view pga = h.text("PGA_CM/S^2");
  if (const std::optional<double> p = parse_real(pga)) {
    c->stated_peak = *p;
    c->stated_peak_tolerance = half_last_digit(pga);
  }
}

// One sample a line, `count` of them, to the end of the file.
bool read_samples(std::string_view name,
                  const std::vector<std::string_view>& lines, std::size_t first,
                  std::size_t count, Channel* c, std::string* err) {
  c->source_line = static_cast<int>(first + 1);
  c->gal.reserve(std::min(count, lines.size()));
  std::size_t line = first;
  for (; line < lines.size(); ++line) {
    const std::string_view t = trim(lines[line]);
    if (t.empty()) continue;
    const std::optional<double> v = parse_real(t);
    if (!v) {
      *err = at(name, line + 1) + "expected a sample, found " + shown(t);
      return false;
    }
    if (c->gal.size() == count) {
      *err = at(name, line + 1) + "expected the end of the data after the " +
             std::to_string(count) + " samples of NDATA, found " + shown(t);
      return false;
    }
    c->gal.push_back(*v * c->to_gal);
  }
  if (c->gal.size() != count) {
    *err = at(name, line + 1) + "expected " + std::to_string(count) +
           " samples (NDATA), found " + std::to_string(c->gal.size()) +
           " and the end of the file";
    return false;
  }
  return true;
}

}  // namespace

bool read_esm(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  const EsmHeader h = read_header(lines);
  Channel c;
  c.source = std::string(name);
  c.format = "ESM";
  for (const RequiredLine& r : kRequiredLines) {
    const Value* v = h.get(r.key);
    if (!v || !r.read(v->text, &c)) return refuse(name, h, r.key, r.what, err);
  }
  describe(h, &c);
  if (!read_samples(name, lines, h.data_first, c.original_samples, &c, err)) {
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
