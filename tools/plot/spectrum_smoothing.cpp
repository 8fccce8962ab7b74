#include <vector>

#include "metrics/konno_ohmachi.h"
#include "plot/plots.h"

namespace smproc::tools {

SmoothedSpectra smooth_spectra(const ComponentTable& table, double bandwidth) {
  SmoothedSpectra out;
  out.bandwidth = bandwidth;
  // Only where the spectra hold something: the window would spread a
  // filtered spectrum's passband into the band the filter emptied.
  double first = 0, last = 0;
  for (std::size_t i = 0; i < table.x.size(); ++i) {
    if (!(table.x[i] > 0)) continue;
    for (const auto& ys : table.y) {
      if (ys[i] > 0) {
        if (first == 0) first = table.x[i];
        last = table.x[i];
      }
    }
  }
  if (!(first > 0)) return out;
  out.table.x =
      metrics::log_spaced_frequencies(first, last, kSmoothingPerDecade);
  const std::vector<std::vector<double>> spectra(table.y.begin(),
                                                 table.y.end());
  const std::vector<std::vector<double>> smoothed =
      metrics::konno_ohmachi_smooth(table.x, spectra, out.table.x, bandwidth);
  for (std::size_t k = 0; k < 3; ++k) out.table.y[k] = smoothed[k];
  return out;
}

}  // namespace smproc::tools
