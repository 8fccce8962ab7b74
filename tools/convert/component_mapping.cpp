#include "convert/component_mapping.h"

#include <cmath>
#include <numbers>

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

// The channels of one record start together.
bool check_same_start(const std::vector<Channel>& channels, std::string* err) {
  for (std::size_t i = 1; i < channels.size(); ++i) {
    const Channel& a = channels[0];
    const Channel& b = channels[i];
    if (!a.start.empty() && !b.start.empty() && a.start != b.start) {
      *err = "expected channels that start at the same time, found " + a.start +
             " (" + a.source + " " + a.name + ") and " + b.start + " (" +
             b.source + " " + b.name + ")";
      return false;
    }
  }
  return true;
}

// Two horizontals and a vertical (or none when zeros are asked for).
bool split_channels(std::vector<Channel> channels, bool zero_vertical,
                    std::vector<Channel>* horizontals,
                    std::vector<Channel>* verticals, std::string* err) {
  for (Channel& c : channels) {
    (c.vertical ? *verticals : *horizontals).push_back(std::move(c));
  }
  if (horizontals->size() != 2 || verticals->size() > 1) {
    *err = "expected two horizontal channels and one vertical, found " +
           std::to_string(horizontals->size()) + " horizontal" +
           (horizontals->empty() ? "" : " (" + list_of(*horizontals) + ")") +
           " and " +
           std::to_string(verticals->size()) + " vertical" +
           (verticals->empty() ? "" : " (" + list_of(*verticals) + ")");
    return false;
  }
  if (verticals->empty() && !zero_vertical) {
    *err = "only two horizontal channels (" + list_of(*horizontals) +
           ") and no vertical; --missing-vertical zero writes a UD of zeros";
    return false;
  }
  return true;
}

bool check_same_interval(const Channel& a, const Channel& b,
                         const std::vector<Channel>& verticals,
                         std::string* err) {
  const bool vertical_differs =
      !verticals.empty() && verticals[0].interval != a.interval;
  if (a.interval == b.interval && !vertical_differs) return true;
  const Channel& other = vertical_differs ? verticals[0] : b;
  *err = "expected the same sampling interval in every channel, found " +
         number_text(a.interval) + " s in " + a.source + " and " +
         number_text(other.interval) + " s in " + other.source;
  return false;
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

// The vertical, or zeros as long as NS when there is none.
Channel vertical_or_zeros(std::vector<Channel>* verticals, const Channel& ns) {
  if (!verticals->empty()) {
    Channel ud = std::move((*verticals)[0]);
    if (ud.state_channel) ud.notes.push_back("from channel " + ud.name);
    return ud;
  }
  Channel ud = ns;
  ud.name = "none";
  ud.vertical = true;
  ud.azimuth.reset();
  ud.source = ns.source;
  ud.gal.assign(ns.gal.size(), 0.0);
  ud.stated_peak.reset();
  ud.notes = {"no vertical channel: zeros (--missing-vertical zero)"};
  ud.changes = {{"zero-vertical", ud.notes[0]}};
  ud.original_samples = 0;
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
  if (!check_same_start(channels, err) ||
      !split_channels(std::move(channels), options.zero_vertical, &horizontals,
                      &verticals, err) ||
      !check_same_interval(horizontals[0], horizontals[1], verticals, err)) {
    return false;
  }
  Channel& a = horizontals[0];
  Channel& b = horizontals[1];
  // The nearer north-south is NS; unknown azimuths keep their order.
  const bool swap = a.azimuth && b.azimuth &&
                    off_north_south(*b.azimuth) < off_north_south(*a.azimuth);
  Channel ns = std::move(swap ? b : a);
  Channel ew = std::move(swap ? a : b);
  if (options.rotate) {
    if (!rotate_to_north_east(&ns, &ew, err)) return false;
  } else {
    state_horizontal(&ns, 0, "north");
    state_horizontal(&ew, 90, "east");
  }
  (*out)[2] = vertical_or_zeros(&verticals, ns);
  (*out)[0] = std::move(ns);
  (*out)[1] = std::move(ew);
  cut_to_shortest(out);
  return true;
}

}  // namespace smproc::tools
