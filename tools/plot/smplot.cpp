// smplot: draws a file smproc or smmetrics wrote as an SVG plot. The plot
// kinds are a table: each names its options and its drawing.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/file_text.h"
#include "common/finite_option.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "metrics/metrics_files.h"
#include "metrics/record_header.h"
#include "metrics/response_spectrum.h"
#include "metrics/units.h"
#include "plot/csv_table.h"
#include "plot/metric_plots.h"
#include "plot/plots.h"
#include "plot/quantity.h"
#include "plot/snr_plot.h"
#include "quality/quality_file.h"

namespace {

namespace fs = std::filesystem;
using smproc::tools::PlotOptions;
using smproc::tools::Quantity;
using smproc::tools::values_unit;

constexpr const char* kDescription =
    "Draws a file smproc wrote as a self-contained SVG picture. Titles and "
    "units come from the header lines of the record files (qm_velardNS, ...) "
    "beside the file plotted, or from --record DIR; the options override "
    "them. Without -o the picture is written beside the file, named after it "
    "and the plot kind (vel.csv -> vel-waveform.svg).";

// Everything a plot kind may take from the command line.
struct PlotArgs {
  std::string kind;
  fs::path input;
  fs::path output;
  std::string title;
  std::string unit;
  std::string quantity;
  std::vector<double> corners;
  fs::path record;
  bool panels = false;
  double smooth = 0;
  double t0 = 0;
  bool same_scale = false;
  double damping = 0;
};

// The ranges of the numeric options: corner frequencies (Hz), the
// smoothing bandwidth, the time shift --t0 (s) and the damping ratio.
constexpr double kHighestFrequency = 1e6;
constexpr double kLeastBandwidth = 1, kMostBandwidth = 1000;
constexpr double kMostShift = 1e9;
constexpr double kMostDamping = 0.99;

using smproc::tools::finite_in;

// The options beyond the file, -o, --title and --record, which every kind
// takes.
enum Option : unsigned {
  kUnit = 1U << 0,
  kQuantity = 1U << 1,
  kCorners = 1U << 2,
  kPanels = 1U << 3,
  kSmooth = 1U << 4,
  kT0 = 1U << 5,
  kSameScale = 1U << 6,
  kDamping = 1U << 7,
};

void add_option(CLI::App* sub, PlotArgs* a, Option option) {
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
    case kDamping:
      sub->add_option("--damping", a->damping,
                      "the damping ratio to draw (default: 0.05 when the "
                      "file has it, else its smallest)")
          ->check(finite_in(0, kMostDamping));
      return;
  }
}

constexpr Option kAllOptions[] = {kUnit,   kQuantity, kCorners,   kPanels,
                                  kSmooth, kT0,       kSameScale, kDamping};

int fail(const std::string& message) {
  std::cerr << "smplot: " << message << '\n';
  return 1;
}

int usage_error(const std::string& message) {
  std::cerr << "smplot: " << message
            << "\nRun with --help for more information.\n";
  return 2;
}

// The picture's path: -o, else beside the input, "vel.csv" ->
// "vel-waveform.svg".
fs::path output_path(const PlotArgs& a) {
  if (!a.output.empty()) return a.output;
  fs::path out = a.input;
  out.replace_filename(a.input.stem().string() + "-" + a.kind + ".svg");
  return out;
}

// Checks the options and fills the plot options from them. Returns 0, or the
// exit status to end with.
int plot_options(const PlotArgs& a, std::optional<Quantity> default_quantity,
                 PlotOptions* options) {
  std::string err;
  if (smproc::tools::output_is_an_input(output_path(a), {a.input}, &err)) {
    return usage_error(err);
  }
  options->title = a.title;
  options->unit = a.unit;
  options->source = a.input.filename().string();
  options->quantity = default_quantity;
  if (!a.quantity.empty()) {
    const auto q = smproc::tools::parse_quantity(a.quantity);
    if (!q) {
      return usage_error("--quantity must be acc, vel or dis, not " +
                         a.quantity);
    }
    options->quantity = *q;
  }
  if (!a.corners.empty()) {
    const auto& f = a.corners;
    if (!(f[0] >= 0 && f[0] < f[1] && f[1] < f[2] && f[2] < f[3])) {
      return usage_error(
          "--corners needs four frequencies 0 <= fL1 < fL2 < fH1 < fH2");
    }
    options->corners = smproc::tools::Corners{f[0], f[1], f[2], f[3]};
  }
  options->t0 = a.t0;
  options->panels = a.panels;
  options->same_scale = a.same_scale;
  const fs::path folder = a.record.empty() ? a.input.parent_path() : a.record;
  options->record = smproc::metrics::read_record_info(
      folder.empty() ? fs::path(".") : folder);
  return 0;
}

int read_table(const fs::path& input, smproc::tools::TableKind kind,
               smproc::tools::ComponentTable* table) {
  std::string text;
  std::string err;
  if (!smproc::tools::read_file_text(input, &text, &err)) return fail(err);
  if (!smproc::tools::parse_component_table(input.string(), text, kind, table,
                                            &err)) {
    return fail(err);
  }
  return 0;
}

int finish(const PlotArgs& a, const std::string& svg) {
  const fs::path output = output_path(a);
  std::string err;
  if (!smproc::tools::write_output_file(output, svg, &err)) return fail(err);
  if (a.output.empty())
    std::cout << "smplot: wrote " << output.string() << '\n';
  return 0;
}

int draw_spectrum(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  smproc::tools::ComponentTable table;
  if (int s =
          read_table(a.input, smproc::tools::TableKind::kSpectrum, &table)) {
    return s;
  }
  if (a.smooth > 0) {
    const smproc::tools::SmoothedSpectra smoothed =
        smproc::tools::smooth_spectra(table, a.smooth);
    return finish(
        a, smproc::tools::render_spectrum_svg(table, options, &smoothed));
  }
  return finish(a, smproc::tools::render_spectrum_svg(table, options));
}

int draw_waveform(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(
          a,
          smproc::tools::quantity_from_file_name(a.input.filename().string()),
          &options)) {
    return s;
  }
  smproc::tools::ComponentTable table;
  if (int s =
          read_table(a.input, smproc::tools::TableKind::kWaveform, &table)) {
    return s;
  }
  return finish(a, smproc::tools::render_waveform_svg(table, options));
}

int draw_response(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  std::string text, err;
  std::vector<smproc::metrics::SpectrumRow> rows;
  if (!smproc::tools::read_file_text(a.input, &text, &err) ||
      !smproc::metrics::parse_spectra_csv(a.input.string(), text, &rows,
                                          &err)) {
    return fail(err);
  }
  const std::vector<double> dampings = smproc::tools::dampings_of(rows);
  if (dampings.empty()) {
    return fail(a.input.string() +
                ": expected rows of period, damping, component and PSA; "
                "found none");
  }
  double chosen = a.damping;
  if (chosen == 0) {
    chosen = std::find(dampings.begin(), dampings.end(),
                       smproc::metrics::kDefaultDamping) != dampings.end()
                 ? smproc::metrics::kDefaultDamping
                 : dampings.front();
  } else if (std::find(dampings.begin(), dampings.end(), chosen) ==
             dampings.end()) {
    return fail(a.input.string() + ": no spectra at damping " +
                std::to_string(chosen));
  }
  return finish(a, smproc::tools::render_response_svg(rows, chosen, options));
}

int draw_husid(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, Quantity::kAcceleration, &options)) return s;
  if (options.quantity != Quantity::kAcceleration) {
    return usage_error("husid draws acceleration; --quantity must be acc");
  }
  if (a.quantity.empty()) {
    if (auto mismatch = smproc::metrics::quantity_mismatch(
            a.input, Quantity::kAcceleration)) {
      return fail(*mismatch +
                  ": the Husid curves need an acceleration waveform file "
                  "(say --quantity acc if the name misleads)");
    }
  }
  smproc::tools::ComponentTable table;
  if (int s =
          read_table(a.input, smproc::tools::TableKind::kWaveform, &table)) {
    return s;
  }
  if (table.x.size() < 2 || !(table.x[1] > table.x[0])) {
    return fail(a.input.string() +
                ": expected at least two rows at increasing times");
  }
  const auto unit = smproc::metrics::find_unit(values_unit(options));
  const double to_si =
      unit && unit->quantity == smproc::metrics::Quantity::kAcceleration
          ? unit->to_si
          : 0;
  return finish(a, smproc::tools::render_husid_svg(table, to_si, options));
}

int draw_snr(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  std::string text, err;
  smproc::quality::QualitySummary summary;
  if (!smproc::tools::read_file_text(a.input, &text, &err)) return fail(err);
  if (!smproc::quality::parse_quality_file(text, &summary, &err)) {
    return fail(a.input.string() + ": " + err);
  }
  if (summary.spectra.frequencies.size() < 2) {
    return fail(a.input.string() +
                ": no spectra to draw (the record had no noise window); "
                "its flags: " +
                summary.qa);
  }
  return finish(a, smproc::tools::render_snr_svg(summary, options));
}

struct PlotKind {
  const char* name;
  const char* help;
  const char* input_help;
  unsigned options;  // Option bits
  int (*draw)(const PlotArgs&);
};

constexpr PlotKind kPlotKinds[] = {
    {"spectrum",
     "the Fourier amplitude spectra of amp3.csv (NS, EW, UD) against "
     "frequency on log-log axes",
     "the spectrum file (amp3.csv)",
     kUnit | kQuantity | kCorners | kPanels | kSmooth, draw_spectrum},
    {"waveform",
     "the three components of a waveform file as stacked traces against "
     "time, each peak marked",
     "the waveform file (e.g. vel.csv)",
     kUnit | kQuantity | kCorners | kT0 | kSameScale, draw_waveform},
    {"response",
     "the response spectra of spectra.csv (as smmetrics writes it): "
     "pseudo-spectral acceleration against period on log-log axes, NS, EW, "
     "UD and RotD50",
     "the response spectrum file (spectra.csv)", kDamping, draw_response},
    {"husid",
     "the Husid curves of an acceleration waveform file (e.g. acc.csv), "
     "with the D5-75 and D5-95 intervals shaded",
     "the acceleration waveform file", kUnit | kQuantity | kCorners | kT0,
     draw_husid},
    {"snr",
     "the signal-to-noise ratio behind a record's automatic corners "
     "(quality.json, as smbatch --auto-corners writes it): the smoothed "
     "spectra of its signal and noise windows, their ratio, the usable "
     "band and the corners",
     "the record's quality.json", 0, draw_snr},
};

// "spectrum, waveform, response, husid or snr".
std::string kind_names() {
  std::string names;
  const std::size_t count = std::size(kPlotKinds);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 == count ? " or " : ", ";
    names += kPlotKinds[i].name;
  }
  return names;
}

}  // namespace

static int main_body(int argc, char** argv) {
  CLI::App app(kDescription, "smplot");
  smproc::tools::add_help_and_version(app, "smplot");
  app.require_subcommand(1);
  PlotArgs args;
  std::vector<std::pair<CLI::App*, const PlotKind*>> subcommands;
  for (const PlotKind& kind : kPlotKinds) {
    CLI::App* sub = app.add_subcommand(kind.name, kind.help);
    sub->set_help_flag("-h,--help", "show this text and exit");
    sub->add_option("file", args.input, kind.input_help)->required();
    sub->add_option("-o,--output", args.output,
                    "the SVG file to write, replaced when it exists "
                    "(default: beside the file, FILE-KIND.svg)");
    sub->add_option("--title", args.title,
                    "the plot's title (default: station and event from the "
                    "record's header, else the file name)");
    for (const Option option : kAllOptions) {
      if (kind.options & option) add_option(sub, &args, option);
    }
    sub->add_option("--record", args.record,
                    "the folder of the record files (default: the file's "
                    "folder)");
    subcommands.emplace_back(sub, &kind);
  }

  if (argc > 1 && argv[1][0] != '-') {
    const std::string_view word = argv[1];
    const bool known =
        std::any_of(std::begin(kPlotKinds), std::end(kPlotKinds),
                    [&](const PlotKind& kind) { return word == kind.name; });
    if (!known) {
      return usage_error(std::string("no plot kind ") + argv[1] + ": say " +
                         kind_names());
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }
  for (const auto& [sub, kind] : subcommands) {
    if (!sub->parsed()) continue;
    args.kind = kind->name;
    return kind->draw(args);
  }
  return usage_error("name a plot kind: " + kind_names());
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smplot",
                                 [&] { return main_body(argc, argv); });
}
