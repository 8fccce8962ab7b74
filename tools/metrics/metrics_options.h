// smmetrics's command line: what it says, and the checks on it before any
// file is read.
#ifndef SMPROC_TOOLS_METRICS_METRICS_OPTIONS_H_
#define SMPROC_TOOLS_METRICS_METRICS_OPTIONS_H_

#include <string>
#include <vector>

#include "metrics/konno_ohmachi.h"

namespace smproc::metrics {

inline constexpr double kDefaultFmin = 0.1;
inline constexpr double kDefaultFmax = 50;
inline constexpr int kDefaultPerDecade = 40;

struct MetricsOptions {
  std::string acc, vel, dis, record, amp, answers;
  int substeps = 1;
  std::vector<std::string> units;
  std::vector<double> periods;
  std::vector<double> dampings;
  double fmin = kDefaultFmin;
  double fmax = kDefaultFmax;
  int per_decade = kDefaultPerDecade;
  double bandwidth = kDefaultBandwidth;
  std::string out_dir = ".";
};

// Reads the command line into *options and checks it (something to
// measure, --fmin not above --fmax, no waveform file given as a quantity
// its name denies). Returns -1 when the help or the version was shown, 0
// when the arguments are good, else the exit status to end with (after a
// message on standard error).
int parse_metrics_options(int argc, char** argv, MetricsOptions* options);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_METRICS_OPTIONS_H_
