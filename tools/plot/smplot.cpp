// smplot: draws a file smproc or smmetrics wrote as an SVG plot. The plot
// kinds are a table: each names its options and its drawing.
#include "common/tool_main.h"
#include "plot/plot_kinds.h"
#include "plot/plot_options.h"

namespace {

int run_plot_command(int argc, char** argv) {
  smproc::tools::PlotArgs args;
  const smproc::tools::PlotKind* kind = nullptr;
  const int status =
      smproc::tools::parse_plot_options(argc, argv, &args, &kind);
  if (status != 0) return status < 0 ? 0 : status;
  return kind->draw(args);
}

}  // namespace

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smplot",
                                 [&] { return run_plot_command(argc, argv); });
}
