// The kinds of plot smplot draws, as a table: each names its help, the
// options it takes beyond the common ones, and its drawing.
#ifndef SMPROC_TOOLS_PLOT_PLOT_KINDS_H_
#define SMPROC_TOOLS_PLOT_PLOT_KINDS_H_

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace smproc::tools {

// Everything a plot kind may take from the command line.
struct PlotArgs {
  std::string kind;
  std::filesystem::path input;
  std::filesystem::path output;
  std::string title;
  std::string unit;
  std::string quantity;
  std::vector<double> corners;
  std::filesystem::path record;
  bool panels = false;
  double smooth = 0;
  double t0 = 0;
  bool same_scale = false;
  double damping = 0;
};

// The options beyond the file, -o, --title and --record, which every kind
// takes.
enum PlotOption : unsigned {
  kUnit = 1U << 0,
  kQuantity = 1U << 1,
  kCorners = 1U << 2,
  kPanels = 1U << 3,
  kSmooth = 1U << 4,
  kT0 = 1U << 5,
  kSameScale = 1U << 6,
  kDamping = 1U << 7,
};

struct PlotKind {
  const char* name;
  const char* help;
  const char* input_help;
  unsigned options;  // PlotOption bits
  int (*draw)(const PlotArgs&);
};

// The plot kinds, in the order the help lists them.
std::span<const PlotKind> plot_kinds();

// "spectrum, waveform, response, husid or snr".
std::string kind_names();

// "smplot: MESSAGE" on standard error; returns the status 1.
int plot_failure(const std::string& message);

// The same, with a pointer to --help; returns the usage status 2.
int plot_usage_error(const std::string& message);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PLOT_KINDS_H_
