// What a plotted file holds: acceleration, velocity or displacement, and the
// units that follow from the record's unit.
//
// The record files hold acceleration (smconvert writes gal). One integration
// turns gal (cm/s²) into cm/s, two into cm. A Fourier amplitude is the
// waveform's unit times seconds: gal·s (= cm/s) for acceleration, cm for
// velocity (cm/s·s), cm·s for displacement.
#ifndef SMPROC_TOOLS_PLOT_QUANTITY_H_
#define SMPROC_TOOLS_PLOT_QUANTITY_H_

#include <optional>
#include <string>
#include <string_view>

#include "metrics/file_quantity.h"
#include "metrics/units.h"

namespace smproc::tools {

// Acceleration, velocity or displacement (with its name); where a file's
// quantity is not known it is std::nullopt.
using metrics::parse_quantity;
using metrics::Quantity;
using metrics::quantity_name;

// The quantity a waveform file's name suggests (metrics/file_quantity.h).
using metrics::quantity_from_file_name;

// The unit of `to` for a record of acceleration in `acceleration_unit`
// (gal, cm/s2, m/s2, ...): "gal" -> "cm/s" for velocity, "cm" for
// displacement. "" when the unit or the quantity is not known.
std::string quantity_unit(std::string_view acceleration_unit,
                          std::optional<Quantity> to);

// The unit of a Fourier amplitude of values in `unit`: unit·s, with a
// trailing "/s" cancelled ("cm/s" -> "cm", "m/s2" -> "m/s"); "" for "".
std::string fourier_unit(std::string_view unit);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_QUANTITY_H_
