#include "convert/component_mapping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/message_parts.h"
#include "convert/channel_alignment.h"
#include "convert/knet_file.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::string degrees(double a) { return number_text(a) + " deg"; }

std::string list_of(const std::vector<Channel>& channels) {
  std::string s;
  for (const Channel& c : channels) {
    if (!s.empty()) s += ", ";
    s += c.source + " " + c.name;
  }
  return s;
}

// How far the azimuth is from the north-south axis (0 to 90 degrees).
double off_north_south(double azimuth) {
  return std::acos(std::abs(std::cos(azimuth * kDegree))) / kDegree;
}

void state_horizontal(Channel* c, double wanted, const char* axis) {
  if (!c->state_channel) return;
  if (!c->azimuth) {
    c->notes.push_back("from channel " + c->name +
                       " of unknown azimuth, taken as " + axis);
  } else if (std::abs(*c->azimuth - wanted) < 1e-9) {
    c->notes.push_back("from channel " + c->name + " (" + degrees(*c->azimuth) +
                       ")");
  } else {
    c->notes.push_back("from channel " + c->name + " at azimuth " +
                       degrees(*c->azimuth) + ", not " + axis +
                       ": not rotated");
  }
}

// What the channels hold, for messages: "1 horizontal (F HNE) and 0
// vertical".
std::string found(const std::vector<Channel>& horizontals,
                  const std::vector<Channel>& verticals) {
  return std::to_string(horizontals.size()) + " horizontal" +
         (horizontals.empty() ? "" : " (" + list_of(horizontals) + ")") +
         " and " + std::to_string(verticals.size()) + " vertical" +
         (verticals.empty() ? "" : " (" + list_of(verticals) + ")");
}

// "; the channels are of 2 processing levels (V1 (uncorrected), V2
// (corrected)): convert one level at a time" when the channels' stated
// levels differ; "" when they do not.
std::string levels_hint(const std::vector<Channel>& horizontals,
                        const std::vector<Channel>& verticals) {
  std::vector<std::string> levels;
  for (const auto* group : {&horizontals, &verticals}) {
    for (const Channel& c : *group) {
      if (c.processing_level.empty()) return "";
      if (std::find(levels.begin(), levels.end(), c.processing_level) ==
          levels.end()) {
        levels.push_back(c.processing_level);
      }
    }
  }
  if (levels.size() < 2) return "";
  return "; the channels are of " + std::to_string(levels.size()) +
         " processing levels (" + comma_list(levels) +
         "): convert one level at a time";
}

// At most two horizontals and one vertical; fewer only when the options
// fill the missing ones with zeros.
bool split_channels(std::vector<Channel> channels,
                    const MappingOptions& options,
                    std::vector<Channel>* horizontals,
                    std::vector<Channel>* verticals, std::string* err) {
  for (Channel& c : channels) {
    (c.vertical ? *verticals : *horizontals).push_back(std::move(c));
  }
  const std::string expected =
      "expected two horizontal channels and one vertical, found " +
      found(*horizontals, *verticals);
  if (horizontals->size() > 2 || verticals->size() > 1 ||
      (horizontals->empty() && verticals->empty())) {
    *err = expected + levels_hint(*horizontals, *verticals);
    return false;
  }
  if (options.zero_missing) return true;
  if (horizontals->size() < 2) {
    *err =
        expected + "; --missing zero fills the missing components with zeros";
    return false;
  }
  if (verticals->empty() && !options.zero_vertical) {
    *err = "only two horizontal channels (" + list_of(*horizontals) +
           ") and no vertical; --missing-vertical zero writes a UD of zeros";
    return false;
  }
  return true;
}

// Every channel at the interval of the first (a vertical named first when
// it differs).
bool check_same_interval(const std::vector<Channel>& horizontals,
                         const std::vector<Channel>& verticals,
                         std::string* err) {
  const Channel& a = horizontals.empty() ? verticals[0] : horizontals[0];
  std::vector<const Channel*> others;
  for (const Channel& v : verticals) others.push_back(&v);
  for (const Channel& h : horizontals) others.push_back(&h);
  for (const Channel* other : others) {
    if (other->interval == a.interval) continue;
    *err = "expected the same sampling interval in every channel, found " +
           number_text(a.interval) + " s in " + a.source + " and " +
           number_text(other->interval) + " s in " + other->source;
    return false;
  }
  return true;
}

// The two horizontals turned to north and east (h1 = N cos a1 + E sin a1,
// h2 = N cos a2 + E sin a2, solved for N and E).
bool rotate_to_north_east(Channel* ns, Channel* ew, std::string* err) {
  if (!ns->azimuth || !ew->azimuth) {
    const Channel& unknown = ns->azimuth ? *ew : *ns;
    *err = "--rotate needs the azimuth of both horizontals, and " +
           unknown.source + " channel " + unknown.name + " does not state it";
    return false;
  }
  const double a1 = *ns->azimuth * kDegree, a2 = *ew->azimuth * kDegree;
  const double det = std::sin(a2 - a1);
  if (std::abs(det) < 0.1) {
    *err = "--rotate needs two horizontals at an angle, found " +
           degrees(*ns->azimuth) + " and " + degrees(*ew->azimuth);
    return false;
  }
  const std::size_t n = std::min(ns->gal.size(), ew->gal.size());
  std::vector<double> north(n), east(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double h1 = ns->gal[i], h2 = ew->gal[i];
    north[i] = (h1 * std::sin(a2) - h2 * std::sin(a1)) / det;
    east[i] = (h2 * std::cos(a1) - h1 * std::cos(a2)) / det;
  }
  const std::string from = "rotated to north/east from channels " + ns->name +
                           " (" + degrees(*ns->azimuth) + ") and " + ew->name +
                           " (" + degrees(*ew->azimuth) + ")";
  ns->gal = std::move(north);
  ew->gal = std::move(east);
  ns->azimuth = 0.0;
  ew->azimuth = 90.0;
  ns->notes.push_back(from);
  ew->notes.push_back(from);
  ns->changes.push_back({"rotate", from});
  return true;
}

// A component the source does not have, filled with zeros on request:
// as long as `like` (a channel of the same record) and marked missing.
Channel zeros_like(const Channel& like, Component k, const char* option) {
  Channel z;
  z.source = like.source;
  z.source_line = like.source_line;
  z.format = like.format;
  z.network = like.network;
  z.station = like.station;
  z.origin = like.origin;
  z.start = like.start;
  z.start_utc = like.start_utc;
  z.name = "none";
  z.vertical = k == Component::kUD;
  z.interval = like.interval;
  z.unit = like.unit;
  z.to_gal = like.to_gal;
  z.unit_note = like.unit_note;
  z.gal.assign(like.gal.size(), 0.0);
  z.station_name = like.station_name;
  z.location = like.location;
  z.latitude = like.latitude;
  z.longitude = like.longitude;
  z.elevation_m = like.elevation_m;
  z.event = like.event;
  z.missing = true;
  const std::string what =
      z.vertical ? "vertical"
                 : std::string(component_name(k)) + " (horizontal)";
  z.notes = {"no " + what + " channel: zeros (" + option + ")"};
  z.changes = {{z.vertical ? "zero-vertical" : "zero-horizontal", z.notes[0]}};
  return z;
}

const char* fill_option(const MappingOptions& options) {
  return options.zero_missing ? "--missing zero" : "--missing-vertical zero";
}

// The one horizontal goes to the axis its azimuth is nearer (NS at 45
// degrees or when the azimuth is not known); the other is zeros.
void place_single_horizontal(Channel h, const MappingOptions& options,
                             Channel* ns, Channel* ew) {
  const bool east = h.azimuth && off_north_south(*h.azimuth) > 45 + 1e-9;
  if (h.azimuth && h.state_channel) {
    h.notes.push_back("the only horizontal channel, nearer " +
                      std::string(east ? "east-west: EW" : "north-south: NS"));
  }
  if (east) {
    state_horizontal(&h, 90, "east");
    *ns = zeros_like(h, Component::kNS, fill_option(options));
    *ew = std::move(h);
  } else {
    state_horizontal(&h, 0, "north");
    *ew = zeros_like(h, Component::kEW, fill_option(options));
    *ns = std::move(h);
  }
}

// NS and EW from the horizontals: turned to north and east on request,
// else the nearer north-south is NS (unknown azimuths keep their order).
bool map_horizontals(std::vector<Channel>* horizontals,
                     const std::vector<Channel>& verticals,
                     const MappingOptions& options, Channel* ns, Channel* ew,
                     std::string* err) {
  if (horizontals->size() < 2 && options.rotate) {
    *err = "--rotate needs two horizontal channels, found " +
           found(*horizontals, verticals);
    return false;
  }
  if (horizontals->empty()) {
    *ns = zeros_like(verticals[0], Component::kNS, fill_option(options));
    *ew = zeros_like(verticals[0], Component::kEW, fill_option(options));
    return true;
  }
  if (horizontals->size() == 1) {
    place_single_horizontal(std::move((*horizontals)[0]), options, ns, ew);
    return true;
  }
  Channel& a = (*horizontals)[0];
  Channel& b = (*horizontals)[1];
  const bool swap = a.azimuth && b.azimuth &&
                    off_north_south(*b.azimuth) < off_north_south(*a.azimuth);
  *ns = std::move(swap ? b : a);
  *ew = std::move(swap ? a : b);
  if (options.rotate) return rotate_to_north_east(ns, ew, err);
  state_horizontal(ns, 0, "north");
  state_horizontal(ew, 90, "east");
  return true;
}

// The vertical, or zeros as long as NS when there is none.
Channel vertical_or_zeros(std::vector<Channel>* verticals, const Channel& ns,
                          const MappingOptions& options) {
  if (verticals->empty()) {
    return zeros_like(ns, Component::kUD, fill_option(options));
  }
  Channel ud = std::move((*verticals)[0]);
  if (ud.state_channel) ud.notes.push_back("from channel " + ud.name);
  return ud;
}

// Components of different lengths are cut to the shortest.
void cut_to_shortest(std::array<Channel, 3>* out) {
  std::size_t shortest = (*out)[0].gal.size();
  for (const Channel& c : *out) shortest = std::min(shortest, c.gal.size());
  for (Channel& c : *out) {
    if (c.gal.size() <= shortest) continue;
    c.notes.push_back("cut from " + std::to_string(c.gal.size()) + " to " +
                      std::to_string(shortest) +
                      " samples, the shortest component");
    c.changes.push_back({"window", "channel " + c.name + " " + c.notes.back()});
    c.gal.resize(shortest);
  }
}

}  // namespace

bool map_components(std::vector<Channel> channels,
                    const MappingOptions& options, std::array<Channel, 3>* out,
                    std::string* err) {
  std::vector<Channel> horizontals, verticals;
  if (!align_channel_starts(&channels, err) ||
      !split_channels(std::move(channels), options, &horizontals, &verticals,
                      err) ||
      !check_same_interval(horizontals, verticals, err)) {
    return false;
  }
  Channel ns, ew;
  if (!map_horizontals(&horizontals, verticals, options, &ns, &ew, err)) {
    return false;
  }
  (*out)[2] = vertical_or_zeros(&verticals, ns, options);
  (*out)[0] = std::move(ns);
  (*out)[1] = std::move(ew);
  cut_to_shortest(out);
  return true;
}

}  // namespace smproc::tools
