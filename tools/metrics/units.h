// The quantities and units of the input time series, and the factors that
// take them to SI units (m/s², m/s, m).
#ifndef SMPROC_TOOLS_METRICS_UNITS_H_
#define SMPROC_TOOLS_METRICS_UNITS_H_

#include <optional>
#include <string>
#include <string_view>

namespace smproc::metrics {

// Standard gravity, m/s².
inline constexpr double kStandardGravity = 9.80665;

// Centimetres in a metre.
inline constexpr double kCentimetre = 100;

enum class Quantity { kAcceleration, kVelocity, kDisplacement };

struct MeasureUnit {
  std::string_view name;  // as typed: "gal", "m/s2", "g", "cm/s", "cm", "m"
  Quantity quantity = Quantity::kAcceleration;
  double to_si = 1;  // multiply a value by this to get m/s², m/s or m
};

// The unit named `name`, or nothing for an unknown name.
std::optional<MeasureUnit> find_unit(std::string_view name);

// The names find_unit() knows, for messages: "gal, m/s2, g, cm/s, m/s, cm, m".
std::string known_unit_names();

// "acc", "acceleration", "vel", "velocity", "dis", "disp", "displacement"
// (any case); nullopt for anything else.
std::optional<Quantity> parse_quantity(std::string_view word);

// "acceleration", "velocity", "displacement".
std::string_view quantity_name(Quantity q);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_UNITS_H_
