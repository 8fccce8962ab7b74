// The plot kinds of smplot and their drawings: each reads its file, checks
// the options it takes, draws and writes the picture.
#include "plot/plot_kinds.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "common/file_text.h"
#include "common/output_file.h"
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

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// The picture's path: -o, else beside the input, "vel.csv" ->
// "vel-waveform.svg".
fs::path output_path(const PlotArgs& a) {
  // An explicit -o is used as given. Otherwise the picture goes into the input's folder as
  // stem-kind.svg: input "data/vel.csv" with kind "waveform" gives "data/vel-waveform.svg", since
  // replace_filename keeps the parent path.
  if (!a.output.empty()) return a.output;
  fs::path out = a.input;
  // stem() drops only the last extension, so "a.b.csv" gives "a.b-waveform.svg".
  out.replace_filename(a.input.stem().string() + "-" + a.kind + ".svg");
  return out;
}

// Checks the options and fills the plot options from them. Returns 0, or the
// exit status to end with.
int plot_options(const PlotArgs& a, std::optional<Quantity> default_quantity,
                 PlotOptions* options) {
  // The output path is checked before anything is read. When output_is_an_input reports that it
  // names the input, the run ends with usage status 2 and nothing is drawn.
  std::string err;
  if (output_is_an_input(output_path(a), {a.input}, &err)) {
    return plot_usage_error(err);
  }
  options->title = a.title;
  options->unit = a.unit;
  options->source = a.input.filename().string();
  // The kind's default quantity goes in first. An explicit --quantity replaces it, and one that
  // parse_quantity rejects is a usage error.
  options->quantity = default_quantity;
  if (!a.quantity.empty()) {
    const auto q = parse_quantity(a.quantity);
    if (!q) {
      return plot_usage_error("--quantity must be acc, vel or dis, not " +
                              a.quantity);
    }
    options->quantity = *q;
  }
  // The command line already makes --corners exactly four values, each within 0..1e6 Hz; only
  // their order is checked here. For example, 0,1,10,20 passes, but 0,1,1,20 fails because fH1
  // must be strictly above fL2. The negated comparison also rejects NaN.
  if (!a.corners.empty()) {
    const auto& f = a.corners;
    if (!(f[0] >= 0 && f[0] < f[1] && f[1] < f[2] && f[2] < f[3])) {
      return plot_usage_error(
          "--corners needs four frequencies 0 <= fL1 < fL2 < fH1 < fH2");
    }
    options->corners = Corners{f[0], f[1], f[2], f[3]};
  }
  options->t0 = a.t0;
  options->panels = a.panels;
  options->same_scale = a.same_scale;
  // Header info comes from --record, else from the input's folder. An input given without a folder
  // ("vel.csv") has an empty parent_path, so "." is read instead.
  const fs::path folder = a.record.empty() ? a.input.parent_path() : a.record;
  options->record = smproc::metrics::read_record_info(
      folder.empty() ? fs::path(".") : folder);
  return 0;
}

// Reads the file and parses it as a table of the given kind. A read or parse failure is printed
// and gives status 1; success gives 0.
int read_table(const fs::path& input, TableKind kind, ComponentTable* table) {
  std::string text;
  std::string err;
  if (!read_file_text(input, &text, &err)) return plot_failure(err);
  if (!parse_component_table(input.string(), text, kind, table, &err)) {
    return plot_failure(err);
  }
  return 0;
}

// Writes to the same path that plot_options checked. The "wrote" line goes to standard output only
// when the path was derived, not when -o named it.
int finish(const PlotArgs& a, const std::string& svg) {
  const fs::path output = output_path(a);
  std::string err;
  if (!write_output_file(output, svg, &err)) return plot_failure(err);
  if (a.output.empty())
    std::cout << "smplot: wrote " << output.string() << '\n';
  return 0;
}

// A --smooth of 0 is its default and means no overlay. A given value is held to 1..1000 by the
// command line, so a positive value here means smoothing was asked for.
int draw_spectrum(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  ComponentTable table;
  if (int s = read_table(a.input, TableKind::kSpectrum, &table)) {
    return s;
  }
  if (a.smooth > 0) {
    const SmoothedSpectra smoothed = smooth_spectra(table, a.smooth);
    return finish(a, render_spectrum_svg(table, options, &smoothed));
  }
  return finish(a, render_spectrum_svg(table, options));
}

int draw_waveform(const PlotArgs& a) {
  PlotOptions options;
  // The quantity that waveform_file_quantity finds for the file becomes the default, which
  // --quantity can still override.
  const auto held = smproc::metrics::waveform_file_quantity(a.input);
  if (int s = plot_options(
          a, held ? std::optional(held->quantity) : std::nullopt, &options)) {
    return s;
  }
  ComponentTable table;
  if (int s = read_table(a.input, TableKind::kWaveform, &table)) {
    return s;
  }
  return finish(a, render_waveform_svg(table, options));
}

int draw_response(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  std::string text, err;
  std::vector<smproc::metrics::SpectrumRow> rows;
  if (!read_file_text(a.input, &text, &err) ||
      !smproc::metrics::parse_spectra_csv(a.input.string(), text, &rows,
                                          &err)) {
    return plot_failure(err);
  }
  // These are the damping ratios found in the rows; an empty list means the file held no usable
  // rows.
  const std::vector<double> dampings = dampings_of(rows);
  if (dampings.empty()) {
    return plot_failure(
        a.input.string() +
        ": expected rows of period, damping, component and PSA; "
        "found none");
  }
  // A damping of 0, whether defaulted or given (the option's range allows it), picks
  // kDefaultDamping when the file holds it, else the first entry of dampings. Any other value must
  // equal a damping in the file exactly, or the run fails with status 1.
  double chosen = a.damping;
  if (chosen == 0) {
    chosen = std::find(dampings.begin(), dampings.end(),
                       smproc::metrics::kDefaultDamping) != dampings.end()
                 ? smproc::metrics::kDefaultDamping
                 : dampings.front();
  } else if (std::find(dampings.begin(), dampings.end(), chosen) ==
             dampings.end()) {
    return plot_failure(a.input.string() + ": no spectra at damping " +
                        std::to_string(chosen));
  }
  return finish(a, render_response_svg(rows, chosen, options));
}

int draw_husid(const PlotArgs& a) {
  PlotOptions options;
  // Acceleration is the default here, so only an explicit --quantity can trip the next check.
  if (int s = plot_options(a, Quantity::kAcceleration, &options)) return s;
  if (options.quantity != Quantity::kAcceleration) {
    return plot_usage_error("husid draws acceleration; --quantity must be acc");
  }
  // This file-name check runs only when --quantity was not given. An explicit "--quantity acc"
  // skips it, while a mismatch such as a velocity file fails with status 1.
  if (a.quantity.empty()) {
    if (auto mismatch = smproc::metrics::quantity_mismatch(
            a.input, Quantity::kAcceleration)) {
      return plot_failure(
          *mismatch +
          ": the Husid curves need an acceleration waveform file "
          "(say --quantity acc if the name misleads)");
    }
  }
  ComponentTable table;
  if (int s = read_table(a.input, TableKind::kWaveform, &table)) {
    return s;
  }
  // At least two rows are needed, and the second time must lie above the first. For example, a
  // single row, or times 0,0, fails. Only the first two times are compared.
  if (table.x.size() < 2 || !(table.x[1] > table.x[0])) {
    return plot_failure(a.input.string() +
                        ": expected at least two rows at increasing times");
  }
  // to_si is the unit's factor to SI when values_unit names a known acceleration unit. When the
  // unit is unknown, empty or of another quantity, to_si is 0.
  const auto unit = smproc::metrics::find_unit(values_unit(options));
  const double to_si =
      unit && unit->quantity == smproc::metrics::Quantity::kAcceleration
          ? unit->to_si
          : 0;
  return finish(a, render_husid_svg(table, to_si, options));
}

int draw_snr(const PlotArgs& a) {
  PlotOptions options;
  if (int s = plot_options(a, std::nullopt, &options)) return s;
  std::string text, err;
  smproc::quality::QualitySummary summary;
  if (!read_file_text(a.input, &text, &err)) return plot_failure(err);
  if (!smproc::quality::parse_quality_file(text, &summary, &err)) {
    return plot_failure(a.input.string() + ": " + err);
  }
  // Fewer than two frequencies counts as no spectra. The message quotes the file's qa flags.
  if (summary.spectra.frequencies.size() < 2) {
    return plot_failure(
        a.input.string() +
        ": no spectra to draw (the record had no noise window); "
        "its flags: " +
        summary.qa);
  }
  return finish(a, render_snr_svg(summary, options));
}

// The order of this table is the order of the help and of kind_names. Each options mask chooses
// which extra options parse_plot_options adds to that kind's subcommand, and draw is called with
// the parsed arguments. "response" takes only --damping and "snr" takes none beyond the common
// options.
const PlotKind kPlotKinds[] = {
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
}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const PlotKind> plot_kinds() { return kPlotKinds; }

// Joins the names with ", " and puts " or " before the last one. With these five kinds it gives
// "spectrum, waveform, response, husid or snr"; a single kind would give just its name.
std::string kind_names() {
  std::string names;
  const std::size_t count = std::size(kPlotKinds);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 == count ? " or " : ", ";
    names += kPlotKinds[i].name;
  }
  return names;
}

// Status 1 is for failures in reading, parsing or writing. Callers test the nonzero value in "if
// (int s = ...)" and return it unchanged.
int plot_failure(const std::string& message) {
  std::cerr << "smplot: " << message << '\n';
  return 1;
}

// Status 2 is for bad command-line use, so it stays distinct from the failures above.
int plot_usage_error(const std::string& message) {
  std::cerr << "smplot: " << message
            << "\nRun with --help for more information.\n";
  return 2;
}

}  // namespace smproc::tools
