/*
 * Empties the measures of the components a record description marks missing, and of the horizontal
 * combinations when NS or EW is missing, so no value computed from filled-in zeros reaches the
 * output.
 */
#include "metrics/missing_components.h"

#include <algorithm>
#include <set>
#include <string>

#include "metrics/three_components.h"

namespace smproc::metrics {

void blank_missing_components(const tools::RecordDescription& description,
                              RecordMetrics* metrics,
                              std::array<std::vector<double>, 3>* husid) {
  std::set<std::string> blank;
  for (const tools::ComponentDescription& c : description.components) {
    if (c.missing) blank.insert(c.component);
  }
  if (blank.empty()) return;
  // One missing horizontal spoils every measure that combines both horizontals.
  if (blank.contains("NS") || blank.contains("EW")) {
    blank.insert({"GM", "RotD50", "RotD100"});
  }
  for (MetricsRow& r : metrics->rows) {
    // The row is rebuilt from MetricsRow's defaults, keeping only its component name.
    if (blank.contains(r.component)) r = MetricsRow{.component = r.component};
  }
  for (SpectrumRow& s : metrics->spectra) {
    if (!blank.contains(s.component)) continue;
    s.ordinate.psa = s.ordinate.sd = s.ordinate.psv = kNotMeasured;
  }
  for (std::size_t k = 0; k < husid->size(); ++k) {
    // Husid curve k belongs to kComponentNames[k].
    if (!blank.contains(std::string(kComponentNames[k]))) continue;
    std::fill((*husid)[k].begin(), (*husid)[k].end(), kNotMeasured);
  }
}

}  // namespace smproc::metrics
