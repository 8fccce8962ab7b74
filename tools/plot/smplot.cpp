// smplot: draws smproc's spectrum file or a waveform file as an SVG plot.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_text.h"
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

namespace {

namespace fs = std::filesystem;
using smproc::tools::PlotOptions;
using smproc::tools::Quantity;
using smproc::tools::values_unit;

constexpr const char* kDescription =
    "Draws a file smproc wrote as a self-contained SVG picture. Titles and "
    "units come from the header lines of the record files (qm_velardNS, ...) "
    "beside the file plotted, or from --record DIR; the options override "
    "them.";

// What every subcommand takes.
struct Common {
  fs::path input;
  fs::path output;
  std::string title;
  std::string unit;
  std::string quantity;
  std::vector<double> corners;
  fs::path record;
};

void add_common(CLI::App* sub, Common* c, const char* input_help) {
  sub->add_option("file", c->input, input_help)->required();
  sub->add_option("-o,--output", c->output,
                  "the SVG file to write (replaced when it exists)");
  sub->add_option("--title", c->title,
                  "the plot's title (default: station and event from the "
                  "record's header, else the file name)");
  sub->add_option("--unit", c->unit,
                  "the unit of the values plotted, e.g. gal, cm/s or cm "
                  "(default: from the record's unit and the quantity); a "
                  "spectrum's axis reads UNIT·s");
  sub->add_option("--quantity", c->quantity,
                  "what the file holds: acc, vel or dis (default for a "
                  "waveform: from the file name, acc*.csv, vel*.csv, "
                  "dis*.csv)");
  sub->add_option("--corners", c->corners,
                  "the band-pass corners fL1,fL2,fH1,fH2 in Hz, shown in the "
                  "subtitle and marked on a spectrum")
      ->expected(4)
      ->delimiter(',');
  sub->add_option("--record", c->record,
                  "the folder of the record files (default: the file's "
                  "folder)");
}

int fail(const std::string& message) {
  std::cerr << "smplot: " << message << '\n';
  return 1;
}

int usage_error(const std::string& message) {
  std::cerr << "smplot: " << message
            << "\nRun with --help for more information.\n";
  return 2;
}

// Checks the common options and fills the plot options from them. Returns 0,
// or the exit status to end with.
int plot_options(const Common& c, std::optional<Quantity> default_quantity,
                 PlotOptions* options) {
  if (c.output.empty()) return usage_error("name the SVG file with -o");
  options->title = c.title;
  options->unit = c.unit;
  options->source = c.input.filename().string();
  options->quantity = default_quantity;
  if (!c.quantity.empty()) {
    const auto q = smproc::tools::parse_quantity(c.quantity);
    if (!q) {
      return usage_error("--quantity must be acc, vel or dis, not " +
                         c.quantity);
    }
    options->quantity = *q;
  }
  if (!c.corners.empty()) {
    const auto& f = c.corners;
    if (!(f[0] >= 0 && f[0] < f[1] && f[1] < f[2] && f[2] < f[3])) {
      return usage_error(
          "--corners needs four frequencies 0 <= fL1 < fL2 < fH1 < fH2");
    }
    options->corners = smproc::tools::Corners{f[0], f[1], f[2], f[3]};
  }
  const fs::path folder = c.record.empty() ? c.input.parent_path() : c.record;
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

int finish(const fs::path& output, const std::string& svg) {
  std::string err;
  if (!smproc::tools::write_output_file(output, svg, &err)) return fail(err);
  return 0;
}

}  // namespace

static int main_body(int argc, char** argv) {
  CLI::App app(kDescription, "smplot");
  app.require_subcommand(1);

  Common spectrum_args;
  bool panels = false;
  CLI::App* spectrum = app.add_subcommand(
      "spectrum",
      "the Fourier amplitude spectra of amp3.csv (NS, EW, UD) against "
      "frequency on log-log axes");
  add_common(spectrum, &spectrum_args, "the spectrum file (amp3.csv)");
  spectrum->add_flag("--panels", panels, "one panel per component");
  double smooth = 0;
  spectrum
      ->add_option("--smooth", smooth,
                   "overlay the spectra smoothed with a Konno-Ohmachi window "
                   "of bandwidth B (e.g. 40) over the raw ones")
      ->check(CLI::PositiveNumber);

  Common waveform_args;
  double t0 = 0;
  bool same_scale = false;
  CLI::App* waveform = app.add_subcommand(
      "waveform",
      "the three components of a waveform file as stacked traces against "
      "time, each peak marked");
  add_common(waveform, &waveform_args, "the waveform file (e.g. vel.csv)");
  waveform->add_option("--t0", t0,
                       "seconds added to the file's times: the window's "
                       "start, for a file cut from the record");
  waveform->add_flag("--same-scale", same_scale,
                     "one vertical scale for the three components");

  Common response_args;
  double damping = 0;
  CLI::App* response = app.add_subcommand(
      "response",
      "the response spectra of spectra.csv (as smmetrics writes it): "
      "pseudo-spectral acceleration against period on log-log axes, NS, EW, "
      "UD and RotD50");
  add_common(response, &response_args, "the response spectrum file");
  response->add_option("--damping", damping,
                       "the damping ratio to draw (default: 0.05 when the "
                       "file has it, else its smallest)");

  Common husid_args;
  double husid_t0 = 0;
  CLI::App* husid = app.add_subcommand(
      "husid",
      "the Husid curves of an acceleration waveform file (e.g. acc.csv), "
      "with the D5-75 and D5-95 intervals shaded");
  add_common(husid, &husid_args, "the acceleration waveform file");
  husid->add_option("--t0", husid_t0,
                    "seconds added to the file's times (a window's start)");

  const auto known_kind = [&](std::string_view word) {
    for (const CLI::App* kind : {spectrum, waveform, response, husid}) {
      if (kind->get_name() == word) return true;
    }
    return false;
  };
  if (argc > 1 && argv[1][0] != '-' && !known_kind(argv[1])) {
    return usage_error(std::string("no plot kind ") + argv[1] +
                       ": say spectrum, waveform, response or husid");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }

  PlotOptions options;
  smproc::tools::ComponentTable table;
  if (spectrum->parsed()) {
    if (int s = plot_options(spectrum_args, std::nullopt, &options)) {
      return s;
    }
    options.panels = panels;
    if (int s = read_table(spectrum_args.input,
                           smproc::tools::TableKind::kSpectrum, &table)) {
      return s;
    }
    if (smooth > 0) {
      const smproc::tools::SmoothedSpectra smoothed =
          smproc::tools::smooth_spectra(table, smooth);
      return finish(spectrum_args.output, smproc::tools::render_spectrum_svg(
                                              table, options, &smoothed));
    }
    return finish(spectrum_args.output,
                  smproc::tools::render_spectrum_svg(table, options));
  }
  if (response->parsed()) {
    if (int s = plot_options(response_args, std::nullopt, &options)) {
      return s;
    }
    std::string text, err;
    std::vector<smproc::metrics::SpectrumRow> rows;
    if (!smproc::tools::read_file_text(response_args.input, &text, &err) ||
        !smproc::metrics::parse_spectra_csv(response_args.input.string(), text,
                                            &rows, &err)) {
      return fail(err);
    }
    const std::vector<double> dampings = smproc::tools::dampings_of(rows);
    if (dampings.empty()) {
      return fail(response_args.input.string() + ": no spectra in the file");
    }
    double chosen = damping;
    if (chosen == 0) {
      chosen = std::find(dampings.begin(), dampings.end(),
                         smproc::metrics::kDefaultDamping) != dampings.end()
                   ? smproc::metrics::kDefaultDamping
                   : dampings.front();
    } else if (std::find(dampings.begin(), dampings.end(), chosen) ==
               dampings.end()) {
      return fail(response_args.input.string() + ": no spectra at damping " +
                  std::to_string(chosen));
    }
    return finish(response_args.output,
                  smproc::tools::render_response_svg(rows, chosen, options));
  }
  if (husid->parsed()) {
    if (int s = plot_options(husid_args, Quantity::kAcceleration, &options)) {
      return s;
    }
    if (options.quantity != Quantity::kAcceleration) {
      return usage_error("husid draws acceleration; --quantity must be acc");
    }
    options.t0 = husid_t0;
    if (int s = read_table(husid_args.input,
                           smproc::tools::TableKind::kWaveform, &table)) {
      return s;
    }
    if (table.x.size() < 2 || !(table.x[1] > table.x[0])) {
      return fail(husid_args.input.string() +
                  ": expected at least two rows at increasing times");
    }
    const auto unit = smproc::metrics::find_unit(values_unit(options));
    const double to_si =
        unit && unit->quantity == smproc::metrics::Quantity::kAcceleration
            ? unit->to_si
            : 0;
    return finish(husid_args.output,
                  smproc::tools::render_husid_svg(table, to_si, options));
  }
  if (int s = plot_options(waveform_args,
                           smproc::tools::quantity_from_file_name(
                               waveform_args.input.filename().string()),
                           &options)) {
    return s;
  }
  options.t0 = t0;
  options.same_scale = same_scale;
  if (int s = read_table(waveform_args.input,
                         smproc::tools::TableKind::kWaveform, &table)) {
    return s;
  }
  return finish(waveform_args.output,
                smproc::tools::render_waveform_svg(table, options));
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smplot",
                                 [&] { return main_body(argc, argv); });
}
