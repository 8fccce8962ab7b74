// Components a record does not have: smconvert fills a channel the station
// did not record with zeros on request and its description marks it
// missing. Their measures, and those that combine the horizontals when one
// of them is missing (GM, RotD50, RotD100), are not measures of the ground
// motion: they are left empty rather than shown as the zeros' values.
#ifndef SMPROC_TOOLS_METRICS_MISSING_COMPONENTS_H_
#define SMPROC_TOOLS_METRICS_MISSING_COMPONENTS_H_

#include <array>
#include <vector>

#include "common/record_description.h"
#include "metrics/record_metrics.h"

namespace smproc::metrics {

// Sets every measure of the missing components of `description` in
// *metrics, and their Husid curves, to kNotMeasured; the same for the
// horizontals' combinations when NS or EW is missing.
void blank_missing_components(const tools::RecordDescription& description,
                              RecordMetrics* metrics,
                              std::array<std::vector<double>, 3>* husid);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_MISSING_COMPONENTS_H_
