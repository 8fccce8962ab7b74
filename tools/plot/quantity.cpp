/*
 * Maps a record's acceleration unit to the units of the quantities derived from it and of their
 * Fourier amplitudes, by string matching alone. quantity_unit looks the unit up case-insensitively
 * in a fixed table, while fourier_unit only rewrites the unit's trailing text.
 */
#include "plot/quantity.h"

#include <array>
#include <cctype>
#include <utility>

namespace smproc::tools {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Units of acceleration and the length unit they are counted in.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6>
    kAccelerationUnits = {{{"gal", "cm"},
                           {"cm/s2", "cm"},
                           {"cm/s²", "cm"},
                           {"cm/s/s", "cm"},
                           {"m/s2", "m"},
                           {"m/s²", "m"}}};

}  // namespace

std::string quantity_unit(std::string_view acceleration_unit,
                          std::optional<Quantity> to) {
  // Acceleration returns the unit exactly as given, in its own case, even one missing from the
  // table.
  if (to == Quantity::kAcceleration) return std::string(acceleration_unit);
  const std::string unit = lower(acceleration_unit);
  // Example: "M/S2" lowers to "m/s2", length "m", giving "m/s" for velocity and "m" for
  // displacement; a matched unit with no quantity falls through to "".
  for (const auto& [name, length] : kAccelerationUnits) {
    if (unit != name) continue;
    if (to == Quantity::kVelocity) return std::string(length) + "/s";
    if (to == Quantity::kDisplacement) return std::string(length);
  }
  return "";
}

std::string fourier_unit(std::string_view unit) {
  if (unit.empty()) return "";
  // The size check needs text before the suffix, so "/s2" alone is not cut but gets "·s" appended;
  // "cm/s/s" misses these and loses its last "/s" below, giving "cm/s".
  for (std::string_view per_s2 : {"/s2", "/s²"}) {
    if (unit.size() > per_s2.size() &&
        unit.substr(unit.size() - per_s2.size()) == per_s2) {
      return std::string(unit.substr(0, unit.size() - per_s2.size())) + "/s";
    }
  }
  if (unit.size() > 2 && unit.substr(unit.size() - 2) == "/s") {
    return std::string(unit.substr(0, unit.size() - 2));
  }
  // No per-second ending: "gal" becomes "gal·s".
  return std::string(unit) + "·s";
}

}  // namespace smproc::tools
