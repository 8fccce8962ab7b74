// smplot's command line: the description, the subcommands of the plot
// kinds and their options.
#include "plot/plot_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/command_line.h"
#include "common/finite_option.h"

namespace smproc::tools {
namespace {

// This is the top-level text that --help shows above the list of plot kinds.
constexpr const char* kDescription =
    "Draws a file smproc wrote as a self-contained SVG picture. Titles and "
    "units come from the header lines of the record files (qm_velardNS, ...) "
    "beside the file plotted, or from --record DIR; the options override "
    "them. Without -o the picture is written beside the file, named after it "
    "and the plot kind (vel.csv -> vel-waveform.svg).";

// The ranges of the numeric options: corner frequencies (Hz), the
// smoothing bandwidth, the time shift --t0 (s) and the damping ratio.
constexpr double kHighestFrequency = 1e6;
// --smooth takes a bandwidth of 1..1000, --t0 a shift of up to ±1e9 s, and --damping a ratio up to
// 0.99.
constexpr double kLeastBandwidth = 1, kMostBandwidth = 1000;
constexpr double kMostShift = 1e9;
constexpr double kMostDamping = 0.99;

using smproc::tools::finite_in;

// Adds the single option for one PlotOption bit. Options are bound to fields of *a, so every
// subcommand writes into the same PlotArgs; require_subcommand(1) ensures that only one of them is
// parsed.
void add_option(CLI::App* sub, PlotArgs* a, PlotOption option) {
  switch (option) {
    case kUnit:
      sub->add_option("--unit", a->unit,
                      "the unit of the values plotted, e.g. gal, cm/s or cm "
                      "(default: from the record's unit and the quantity); "
                      "a spectrum's axis reads UNIT·s");
      return;
    case kQuantity:
      sub->add_option("--quantity", a->quantity,
                      "what the file holds: acc, vel or dis (default: from "
                      "the file name, acc*.csv, vel*.csv, dis*.csv)");
      return;
    // --corners takes exactly four comma-separated values, each finite and within 0..1e6 Hz. Their
    // rising order is checked later, in plot_options.
    case kCorners:
      sub->add_option("--corners", a->corners,
                      "the band-pass corners fL1,fL2,fH1,fH2 in Hz, shown in "
                      "the subtitle and marked on a spectrum")
          ->expected(4)
          ->delimiter(',')
          ->check(finite_in(0, kHighestFrequency, "Hz"));
      return;
    case kPanels:
      sub->add_flag("--panels", a->panels, "one panel per component");
      return;
    // Only the range is checked here; a value of 0 is reachable only as the default, which means
    // no smoothing.
    case kSmooth:
      sub->add_option("--smooth", a->smooth,
                      "overlay the spectra smoothed with a Konno-Ohmachi "
                      "window of bandwidth B (e.g. 40) over the raw ones")
          ->check(finite_in(kLeastBandwidth, kMostBandwidth));
      return;
    case kT0:
      sub->add_option("--t0", a->t0,
                      "seconds added to the file's times: the window's "
                      "start, for a file cut from the record")
          ->check(finite_in(-kMostShift, kMostShift, "s"));
      return;
    case kSameScale:
      sub->add_flag("--same-scale", a->same_scale,
                    "one vertical scale for the three components");
      return;
    // The range includes 0, which is also the default. draw_response treats 0 as "choose the
    // damping from the file".
    case kDamping:
      sub->add_option("--damping", a->damping,
                      "the damping ratio to draw (default: 0.05 when the "
                      "file has it, else its smallest)")
          ->check(finite_in(0, kMostDamping));
      return;
  }
}

// Listing every bit here fixes the order in which a subcommand's extra options appear, whatever
// order a kind's mask is written in.
constexpr PlotOption kAllOptions[] = {kUnit,   kQuantity, kCorners,   kPanels,
                                      kSmooth, kT0,       kSameScale, kDamping};

}  // namespace

int parse_plot_options(int argc, char** argv, PlotArgs* args,
                       const PlotKind** chosen) {
  CLI::App app(kDescription, "smplot");
  add_help_and_version(app, "smplot");
  // Exactly one subcommand, that is one plot kind, must be named.
  app.require_subcommand(1);
  std::vector<std::pair<CLI::App*, const PlotKind*>> subcommands;
  // Each kind gets the file, -o and --title, then its own options, then --record, all bound to the
  // one *args.
  for (const PlotKind& kind : plot_kinds()) {
    CLI::App* sub = app.add_subcommand(kind.name, kind.help);
    sub->set_help_flag("-h,--help", "show this text and exit");
    sub->add_option("file", args->input, kind.input_help)->required();
    sub->add_option("-o,--output", args->output,
                    "the SVG file to write, replaced when it exists "
                    "(default: beside the file, FILE-KIND.svg)");
    sub->add_option("--title", args->title,
                    "the plot's title (default: station and event from the "
                    "record's header, else the file name)");
    for (const PlotOption option : kAllOptions) {
      if (kind.options & option) add_option(sub, args, option);
    }
    sub->add_option("--record", args->record,
                    "the folder of the record files (default: the file's "
                    "folder)");
    // The kind pointer points into the static table, so it stays valid after this function
    // returns.
    subcommands.emplace_back(sub, &kind);
  }

  // A first word that is neither an option nor a kind name gets its own message listing the kinds,
  // ahead of the command-line library's. For example, "smplot wave vel.csv" gives "no plot kind
  // wave: say spectrum, …" with status 2. Words starting with '-', such as --help, go to the
  // parser.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string_view word = argv[1];
    const bool known =
        std::any_of(plot_kinds().begin(), plot_kinds().end(),
                    [&](const PlotKind& kind) { return word == kind.name; });
    if (!known) {
      return plot_usage_error(std::string("no plot kind ") + argv[1] +
                              ": say " + kind_names());
    }
  }
  std::string error;
  // A positive status from parse_command_line becomes a usage error with the parser's message. A
  // negative one, used when help or the version was shown, is passed on unchanged.
  if (const int status = parse_command_line(app, argc, argv, &error)) {
    return status > 0 ? plot_usage_error(error) : status;
  }
  // Finds the subcommand that was parsed and reports its kind through args->kind and *chosen.
  for (const auto& [sub, kind] : subcommands) {
    if (!sub->parsed()) continue;
    args->kind = kind->name;
    *chosen = kind;
    return 0;
  }
  // This is reached only when no subcommand was parsed.
  return plot_usage_error("name a plot kind: " + kind_names());
}

}  // namespace smproc::tools
