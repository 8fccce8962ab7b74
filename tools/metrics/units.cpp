#include "metrics/units.h"

#include <array>

namespace smproc::metrics {
namespace {

constexpr std::array<Unit, 7> kUnits = {{
    {"gal", Quantity::kAcceleration, 0.01},
    {"m/s2", Quantity::kAcceleration, 1.0},
    {"g", Quantity::kAcceleration, kStandardGravity},
    {"cm/s", Quantity::kVelocity, 0.01},
    {"m/s", Quantity::kVelocity, 1.0},
    {"cm", Quantity::kDisplacement, 0.01},
    {"m", Quantity::kDisplacement, 1.0},
}};

}  // namespace

std::optional<Unit> find_unit(std::string_view name) {
  for (const Unit& u : kUnits) {
    if (u.name == name) return u;
  }
  return std::nullopt;
}

std::string known_unit_names() {
  std::string out;
  for (const Unit& u : kUnits) {
    if (!out.empty()) out += ", ";
    out += u.name;
  }
  return out;
}

std::string_view quantity_name(Quantity q) {
  switch (q) {
    case Quantity::kAcceleration:
      return "acceleration";
    case Quantity::kVelocity:
      return "velocity";
    case Quantity::kDisplacement:
      return "displacement";
  }
  return "";
}

}  // namespace smproc::metrics
