// ESM ASCII: "KEY: value" header lines (the value may be empty), then one
// sample per line:
//
//   NETWORK: HL
//   STATION_CODE: DLFA
//   DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS: 20190728_160905.700
//   SAMPLING_INTERVAL_S: 0.005000
//   NDATA: 13876
//   STREAM: HNE
//   UNITS: cm/s^2
//   PGA_CM/S^2: -0.227973
//   DATA_TYPE: ACCELERATION
//   ...
//   0.000000
//   -0.000000
#include <map>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {

bool read_esm(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  struct Value {
    std::string_view text;
    std::size_t line;
  };
  std::map<std::string, Value, std::less<>> header;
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
    header[std::string(line.substr(0, k))] = {trim(line.substr(k + 1)), i + 1};
  }
  const std::size_t data_first = i;
  auto get = [&](std::string_view key) -> const Value* {
    const auto it = header.find(key);
    return it == header.end() ? nullptr : &it->second;
  };
  auto missing = [&](std::string_view key, std::string_view what) {
    const Value* v = get(key);
    *err = at(name, v ? v->line : data_first + 1) + "expected \"" +
           std::string(key) + ": " + std::string(what) + "\", found " +
           (v ? shown(v->text) : std::string("no such header line"));
    return false;
  };
  Channel c;
  c.source = std::string(name);
  c.format = "ESM";
  const Value* type = get("DATA_TYPE");
  if (!type || type->text != "ACCELERATION") {
    return missing("DATA_TYPE", "ACCELERATION");
  }
  const Value* units = get("UNITS");
  const std::optional<double> factor =
      units ? unit_to_gal(units->text) : std::nullopt;
  if (!factor) return missing("UNITS", "an acceleration unit such as cm/s^2");
  c.unit = units->text;
  c.to_gal = *factor;
  const Value* dt = get("SAMPLING_INTERVAL_S");
  const std::optional<double> interval =
      dt ? parse_real(dt->text) : std::nullopt;
  if (!interval || !(*interval > 0)) {
    return missing("SAMPLING_INTERVAL_S", "the interval in seconds");
  }
  c.interval = *interval;
  const Value* ndata = get("NDATA");
  const auto n = ndata ? parse_integer(ndata->text) : std::nullopt;
  if (!n || *n < 1) return missing("NDATA", "the number of samples");
  const Value* stream = get("STREAM");
  const std::optional<Orientation> o =
      stream ? parse_orientation(stream->text) : std::nullopt;
  if (!o) return missing("STREAM", "a channel such as HNE");
  c.name = stream->text;
  c.vertical = o->vertical;
  c.azimuth = o->azimuth;
  const Value* station = get("STATION_CODE");
  if (!station || station->text.empty()) {
    return missing("STATION_CODE", "the station code");
  }
  c.station = station->text;
  if (const Value* v = get("NETWORK")) c.network = v->text;
  if (const Value* v = get("DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS")) {
    c.start = v->text;
  }
  const Value* id = get("EVENT_ID");
  const Value* date = get("EVENT_DATE_YYYYMMDD");
  const Value* time = get("EVENT_TIME_HHMMSS");
  if (id) c.origin = "event " + std::string(id->text);
  if (date && time) {
    c.origin += (c.origin.empty() ? "" : " ") + std::string(date->text) + "_" +
                std::string(time->text);
  }
  if (const Value* pga = get("PGA_CM/S^2")) {
    if (const std::optional<double> p = parse_real(pga->text)) {
      c.stated_peak = *p;
      c.stated_peak_tolerance = half_last_digit(pga->text);
    }
  }
  const auto count = static_cast<std::size_t>(*n);
  c.source_line = static_cast<int>(data_first + 1);
  c.gal.reserve(std::min(count, lines.size()));
  std::size_t line = data_first;
  for (; line < lines.size(); ++line) {
    const std::string_view t = trim(lines[line]);
    if (t.empty()) continue;
    const std::optional<double> v = parse_real(t);
    if (!v) {
      *err = at(name, line + 1) + "expected a sample, found " + shown(t);
      return false;
    }
    if (c.gal.size() == count) {
      *err = at(name, line + 1) + "expected the end of the data after the " +
             std::to_string(count) + " samples of NDATA, found " + shown(t);
      return false;
    }
    c.gal.push_back(*v * c.to_gal);
  }
  if (c.gal.size() != count) {
    *err = at(name, line + 1) + "expected " + std::to_string(count) +
           " samples (NDATA), found " + std::to_string(c.gal.size()) +
           " and the end of the file";
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
