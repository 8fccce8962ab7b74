// The flatfile of a batch: one row per record, in the conventions
// ground-motion databases exchange (see docs/flatfile.md for the data
// dictionary). Units stand in the column names; a value not known is an
// empty cell; text cells are quoted when they hold a comma, a quote or a
// line end. The columns, in order:
//
//   record id; event: origin (UTC, ISO 8601), magnitude, magnitude type,
//   hypocentre latitude, longitude, depth; station: network, code, name,
//   location, latitude, longitude; epicentral distance; samples_from,
//   processing, damping; the corners fL1 fL2 fH1 fH2 and the lowest usable
//   frequency (Hz); qa, the flags of the automatic corners; PGA, PGV, PGD as
//   RotD50 and per component (NS, EW, UD); Arias intensity, D5-75, D5-95 and
//   CAV per component; edge_peak; PSA RotD50 and then RotD100 at the 111
//   standard periods (g).
#ifndef SMPROC_TOOLS_METRICS_FLATFILE_H_
#define SMPROC_TOOLS_METRICS_FLATFILE_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "metrics/batch_metrics.h"

namespace smproc::metrics {

// The lowest usable frequency of a record filtered with the trapezoidal
// band-pass `corners`: fL2, the lower pass corner, from which on the gain
// is 1 (below it the filter has taken away part of the motion). Nothing
// without a band-pass.
std::optional<double> lowest_usable_frequency(
    const std::optional<std::array<double, 4>>& corners);

// The heading and one row per folder, each ending in LF.
std::string format_flatfile(const std::vector<const FolderMeasures*>& rows);
// The heading alone, and one folder's row (each ending in LF), for a
// flatfile written a row at a time.
std::string format_flatfile_heading();
std::string format_flatfile_row(const FolderMeasures& folder);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_FLATFILE_H_
