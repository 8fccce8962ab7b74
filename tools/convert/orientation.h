// Which way a channel points, from the name a network gives it: "N-S",
// "360 deg", "90", "Up", "N28W", "S16W", "HNZ", "HN1".
#ifndef SMPROC_TOOLS_CONVERT_ORIENTATION_H_
#define SMPROC_TOOLS_CONVERT_ORIENTATION_H_

#include <optional>
#include <string_view>

namespace smproc::tools {

struct Orientation {
  bool vertical = false;
  std::optional<double> azimuth;  // horizontals: degrees clockwise from
                                  // north, in [0, 360); nothing for HN1/HN2
};

// Nothing when the name says neither a vertical nor a horizontal.
std::optional<Orientation> parse_orientation(std::string_view name);

// The unit names the networks write for acceleration and their factor to
// gal: g, g/10 (tenths of g), gal, cm/s^2 (cm/sec2, cm/sec/sec, ...), mm/s^2,
// m/s^2, nm/s^2. Nothing for any other unit.
std::optional<double> unit_to_gal(std::string_view unit);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_ORIENTATION_H_
