// smplot's command line: a subcommand per plot kind, each with the common
// options and those of its kind.
#ifndef SMPROC_TOOLS_PLOT_PLOT_OPTIONS_H_
#define SMPROC_TOOLS_PLOT_PLOT_OPTIONS_H_

#include "plot/plot_kinds.h"

namespace smproc::tools {

// Reads the command line into *args and *kind. Returns -1 when the help or
// the version was shown, 0 when a plot kind is to be drawn, else the exit
// status to end with (after a message on standard error).
int parse_plot_options(int argc, char** argv, PlotArgs* args,
                       const PlotKind** kind);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PLOT_OPTIONS_H_
