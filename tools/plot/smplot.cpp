// smplot: draws smproc's spectrum file or a waveform file as an SVG plot.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "common/file_text.h"
#include "plot/csv_table.h"
#include "plot/plots.h"

namespace {

namespace fs = std::filesystem;
using smproc::tools::TableKind;

constexpr const char* kUsage =
    "Usage: smplot spectrum amp3.csv -o spectra.svg [--title TEXT] [--unit "
    "UNIT]\n"
    "       smplot waveform vel.csv -o vel.svg [--title TEXT] [--unit UNIT]\n"
    "\n"
    "Draws a file smproc wrote as a self-contained SVG picture:\n"
    "  spectrum   the Fourier amplitude spectra of amp3.csv (NS, EW, UD) "
    "against\n"
    "             frequency on log-log axes; zero amplitudes are left out\n"
    "  waveform   the three components of a waveform file as stacked traces\n"
    "             against time\n"
    "\n"
    "  -o FILE       the SVG file to write (replaced when it exists)\n"
    "  --title TEXT  the plot's title (default: made from the file name)\n"
    "  --unit UNIT   the unit of the record's values, e.g. gal, cm/s or cm; "
    "the\n"
    "                spectrum axis then reads UNIT·s\n"
    "  --help        show this text\n";

struct Options {
  TableKind kind = TableKind::kSpectrum;
  fs::path input;
  fs::path output;
  smproc::tools::PlotOptions plot;
};

int usage_error(std::string_view message) {
  std::cerr << "smplot: " << message << "\n\n" << kUsage;
  return 2;
}

// Returns 0 when the arguments are good, else the exit status to end with
// (-1: the help was asked for).
int parse_arguments(int argc, char** argv, Options* options) {
  if (argc > 1 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return -1;
  }
  if (argc < 2) return usage_error("say spectrum or waveform");
  const std::string_view what = argv[1];
  if (what == "spectrum") {
    options->kind = TableKind::kSpectrum;
  } else if (what == "waveform") {
    options->kind = TableKind::kWaveform;
  } else {
    return usage_error("the first argument must be spectrum or waveform");
  }
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool takes_value = arg == "-o" || arg == "--title" || arg == "--unit";
    if (takes_value && i + 1 == argc) {
      return usage_error(std::string(arg) + " needs a value");
    }
    if (arg == "-o") {
      options->output = argv[++i];
    } else if (arg == "--title") {
      options->plot.title = argv[++i];
    } else if (arg == "--unit") {
      options->plot.unit = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else if (options->input.empty()) {
      options->input = arg;
    } else {
      return usage_error("one input file only");
    }
  }
  if (options->input.empty()) return usage_error("name the file to plot");
  if (options->output.empty()) return usage_error("name the SVG file with -o");
  return 0;
}

int plot(const Options& options) {
  std::string text;
  std::string err;
  if (!smproc::tools::read_file_text(options.input, &text, &err)) {
    std::cerr << "smplot: cannot read " << options.input.string() << '\n';
    return 1;
  }
  smproc::tools::ComponentTable table;
  if (!smproc::tools::parse_component_table(options.input.string(), text,
                                            options.kind, &table, &err)) {
    std::cerr << "smplot: " << err << '\n';
    return 1;
  }
  smproc::tools::PlotOptions plot_options = options.plot;
  plot_options.source = options.input.filename().string();
  const std::string svg =
      options.kind == TableKind::kSpectrum
          ? smproc::tools::render_spectrum_svg(table, plot_options)
          : smproc::tools::render_waveform_svg(table, plot_options);
  std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
  out << svg;
  out.close();
  if (!out) {
    std::cerr << "smplot: cannot write " << options.output.string() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = parse_arguments(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  return plot(options);
}
