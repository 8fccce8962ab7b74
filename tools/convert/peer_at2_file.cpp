// PEER NGA .AT2:
//
//   PEER NGA STRONG MOTION DATABASE RECORD
//   14383980, 7/29/2008, Anaheim - Lakeview & Riverdale, 90
//   ACCELERATION TIME SERIES IN UNITS OF G
//   NPTS=  16396, DT=   0.005 SEC
//     8.6900441E-08  8.6365636E-08 ...
//
// Line 2 is the event, its date, the station (its whole name) and the
// component; older files write "NPTS=   7999, DT=   .0050 SEC,". The file
// states no start time, no time of day for the event and no peak.
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

constexpr std::string_view kUnitsOf = "IN UNITS OF";

// The number after `key` ("NPTS=") up to the next comma or blank.
std::optional<double> value_after(std::string_view line, std::string_view key) {
  const std::size_t pos = find_nocase(line, key);
  if (pos == std::string_view::npos) return std::nullopt;
  std::string_view rest = trim(line.substr(pos + key.size()));
  rest = rest.substr(0, rest.find_first_of(", \t"));
  return parse_real(rest);
}

// Line 2: "EVENT, DATE, STATION, COMPONENT".
bool read_event_line(std::string_view name, std::string_view line, Channel* c,
                     std::string* err) {
  const std::size_t first = line.find(','), last = line.rfind(',');
  const std::size_t second =
      first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos || last <= second) {
    *err = at(name, 2) +
           "expected \"EVENT, DATE, STATION, COMPONENT\", found " + shown(line);
    return false;
  }
  c->origin = "event " + std::string(trim(line.substr(0, first))) + " " +
              std::string(trim(line.substr(first + 1, second - first - 1)));
  c->station = trim(line.substr(second + 1, last - second - 1));
  c->station_name = c->station;
  c->name = trim(line.substr(last + 1));
  const std::optional<Orientation> o = parse_orientation(c->name);
  if (!o || c->station.empty()) {
    *err = at(name, 2) + "expected a station and a component such as 90 " +
           "or 360 after the date, found " + shown(line);
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  return true;
}

// Line 3: "ACCELERATION TIME SERIES IN UNITS OF G".
bool read_unit_line(std::string_view name, std::string_view line, Channel* c,
                    std::string* err) {
  const std::size_t units = find_nocase(line, kUnitsOf);
  const std::optional<double> factor =
      units == std::string_view::npos
          ? std::nullopt
          : unit_to_gal(trim(line.substr(units + kUnitsOf.size())));
  if (!starts_with_nocase(line, "ACCELERATION") || !factor) {
    *err = at(name, 3) +
           "expected \"ACCELERATION TIME SERIES IN UNITS OF G\" (or another "
           "acceleration unit), found " +
           shown(line);
    return false;
  }
  c->unit = trim(line.substr(units + kUnitsOf.size()));
  c->to_gal = *factor;
  return true;
}

// Line 4: "NPTS=  16396, DT=   0.005 SEC".
bool read_count_line(std::string_view name, std::string_view line, Channel* c,
                     std::size_t* count, std::string* err) {
  const std::optional<double> npts = value_after(line, "NPTS=");
  const std::optional<double> dt = value_after(line, "DT=");
  const std::optional<std::size_t> n = npts ? whole_count(*npts) : std::nullopt;
  if (!n || *n < 1 || !dt || !(*dt > 0)) {
    *err = at(name, 4) + "expected \"NPTS= n, DT= seconds SEC\", found " +
           shown(line);
    return false;
  }
  c->interval = *dt;
  *count = *n;
  return true;
}

// Every value after the header, `n` of them.
bool read_samples(std::string_view name,
                  const std::vector<std::string_view>& lines, std::size_t n,
                  std::size_t text_size, Channel* c, std::string* err) {
  c->source_line = 5;
  c->gal.reserve(std::min<std::size_t>(n, text_size));
  for (std::size_t i = 4; i < lines.size(); ++i) {
    for (std::string_view word : words(lines[i])) {
      const std::optional<double> v = parse_real(word);
      if (!v) {
        *err = at(name, i + 1) + "expected a sample, found " + shown(word);
        return false;
      }
      if (c->gal.size() == n) {
        *err = at(name, i + 1) + "expected the end of the data after the " +
               std::to_string(n) + " samples of NPTS, found " + shown(word);
        return false;
      }
      c->gal.push_back(*v * c->to_gal);
    }
  }
  if (c->gal.size() != n) {
    *err = at(name, lines.size() + 1) + "expected " + std::to_string(n) +
           " samples (NPTS), found " + std::to_string(c->gal.size()) +
           " and the end of the file";
    return false;
  }
  return true;
}

}  // namespace

bool read_peer_at2(std::string_view name, std::string_view text,
                   std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() < 4) {
    *err = at(name, lines.size() + 1) +
           "expected the 4 header lines of a PEER .AT2 file, found the end "
           "of the file";
    return false;
  }
  Channel c;
  c.source = std::string(name);
  c.format = "PEER NGA AT2";
  std::size_t n = 0;
  if (!read_event_line(name, lines[1], &c, err) ||
      !read_unit_line(name, lines[2], &c, err) ||
      !read_count_line(name, lines[3], &c, &n, err) ||
      !read_samples(name, lines, n, text.size(), &c, err)) {
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
