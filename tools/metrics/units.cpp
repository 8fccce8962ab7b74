/*
 * Maps the unit names typed on the command line to a quantity and a factor to SI, and translates
 * between quantity words and the Quantity enum. find_unit and known_unit_names both walk one fixed
 * table of seven units, so a unit added there is found and listed at once.
 */
#include "metrics/units.h"

#include <array>
#include <cctype>

namespace smproc::metrics {
namespace {

// Table order is the order known_unit_names lists. Example: 980 gal × 0.01 gives 9.8 m/s².
constexpr std::array<MeasureUnit, 7> kUnits = {{
    {"gal", Quantity::kAcceleration, 0.01},
    {"m/s2", Quantity::kAcceleration, 1.0},
    {"g", Quantity::kAcceleration, kStandardGravity},
    {"cm/s", Quantity::kVelocity, 0.01},
    {"m/s", Quantity::kVelocity, 1.0},
    {"cm", Quantity::kDisplacement, 0.01},
    {"m", Quantity::kDisplacement, 1.0},
}};

}  // namespace

std::optional<Quantity> parse_quantity(std::string_view word) {
  std::string w(word);
  for (char& c : w) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (w == "acc" || w == "acceleration") return Quantity::kAcceleration;
  if (w == "vel" || w == "velocity") return Quantity::kVelocity;
  if (w == "dis" || w == "disp" || w == "displacement") {
    return Quantity::kDisplacement;
  }
  return std::nullopt;
}

std::optional<MeasureUnit> find_unit(std::string_view name) {
  for (const MeasureUnit& u : kUnits) {
    // Names compare exactly, case included, so "Gal" or "CM" is unknown.
    if (u.name == name) return u;
  }
  return std::nullopt;
}

std::string known_unit_names() {
  std::string out;
  for (const MeasureUnit& u : kUnits) {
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
  // Reached only for a value outside the three enumerators.
  return "";
}

}  // namespace smproc::metrics
