// smmetrics's command line: its help text, options and checks.
#include "metrics/metrics_options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "common/command_line.h"
#include "common/finite_option.h"
#include "metrics/file_quantity.h"
#include "metrics/record_metrics.h"

namespace smproc::metrics {
namespace {

using tools::finite_in;

// The ranges of the numeric options: oscillator periods (s), damping
// ratios, smoothed frequencies (Hz) and the smoothing bandwidth b.
constexpr double kShortestPeriod = 0.001, kLongestPeriod = 100;
// Upper bound of the damping ratios; the --damping check takes 0 as the lower bound.
constexpr double kMostDamping = 0.99;
// Range of --fmin and of --fmax, each checked alone; their order is checked after parsing.
constexpr double kLowestFrequency = 0.001, kHighestFrequency = 1000;
// Range of the Konno-Ohmachi bandwidth coefficient b given with --bandwidth.
constexpr double kLeastBandwidth = 1, kMostBandwidth = 1000;

// The waveform options and the quantity each takes.
struct WaveformOption {
  const char* name;
  // Pointer to the option's file name in MetricsOptions, so one loop handles --acc, --vel and
  // --dis alike.
  std::string MetricsOptions::*file;
  Quantity quantity;
};

// check_quantities tests the files, and searches for its hint, in this order.
constexpr WaveformOption kWaveformOptions[] = {
    {"--acc", &MetricsOptions::acc, Quantity::kAcceleration},
    {"--vel", &MetricsOptions::vel, Quantity::kVelocity},
    {"--dis", &MetricsOptions::dis, Quantity::kDisplacement},
};

// Refuses a waveform file given as one quantity whose run's answers or name
// say it holds another (vel.csv as --acc). Returns 0, or the exit status to
// end with.
int check_quantities(const MetricsOptions& o) {
  for (const WaveformOption& option : kWaveformOptions) {
    const std::string& file = o.*option.file;
    if (file.empty()) continue;
    // quantity_mismatch yields a message only when it finds the file to hold another quantity;
    // that message is printed after the option's name.
    const auto mismatch = quantity_mismatch(file, option.quantity);
    if (!mismatch) continue;
    const auto held = waveform_file_quantity(file);
    std::string hint;
    // The hint names the option whose quantity matches the one waveform_file_quantity finds in the
    // file; when it finds none, hint stays empty.
    for (const WaveformOption& other : kWaveformOptions) {
      if (held && other.quantity == held->quantity) hint = other.name;
    }
    std::cerr << "smmetrics: " << option.name << " " << *mismatch
              << "; give it with " << hint << "\n";
    // Stops at the first mismatch with status 2, so later waveform options go unchecked.
    return 2;
  }
  return 0;
}

}  // namespace

int parse_metrics_options(int argc, char** argv, MetricsOptions* o) {
  CLI::App app(
      "Ground-motion measures of a record: peak values, response spectra "
      "(PSA, SD, PSV per component and RotD50/RotD100), Arias intensity, "
      "significant durations D5-75 and D5-95, CAV, and Konno-Ohmachi "
      "smoothed Fourier spectra.\n\nWrites metrics.csv, spectra.csv (with an "
      "acceleration) and fas_smoothed.csv (with --amp) into the output "
      "folder and prints a summary.",
      "smmetrics");
  tools::add_help_and_version(app, "smmetrics");
  app.add_option("--acc", o->acc,
                 "waveform file of acceleration (time, NS, EW, UD as smproc "
                 "writes it)");
  app.add_option("--vel", o->vel, "waveform file of velocity");
  app.add_option("--dis", o->dis, "waveform file of displacement");
  // --record replaces the waveform files: CLI11 refuses it together with any of --acc, --vel or
  // --dis.
  app.add_option("--record", o->record,
                 "record folder to measure instead of --acc: its full-rate "
                 "copy (full_rate.f64) when record.json names one, else its "
                 "record files qm_velardNS/EW/UD")
      ->excludes("--acc")
      ->excludes("--vel")
      ->excludes("--dis");
  // needs() makes CLI11 refuse --answers given without --record.
  app.add_option("--answers", o->answers,
                 "with --record: process the record as this smproc answer "
                 "script does (offset, polarity, band-pass) and take PGV and "
                 "PGD from it; without, the record is measured raw (mean "
                 "removed)")
      ->needs("--record");
  // M is bounded by Range(1, kMostOscillatorSubsteps); capture_default_str shows the preset value
  // in --help.
  app.add_option("--between-samples", o->substeps,
                 "look for the oscillators' peaks at M points per sampling "
                 "interval (the exact solution between samples); 1: at the "
                 "samples only")
      ->check(CLI::Range(1, kMostOscillatorSubsteps))
      ->capture_default_str();
  app.add_option("--unit", o->units,
                 "unit of the input of that quantity (repeat for others): "
                 "gal, m/s2, g; cm/s, m/s; cm, m (default gal, cm/s, cm)");
  app.add_option("--amp", o->amp,
                 "amp3.csv whose Fourier amplitudes are smoothed into "
                 "fas_smoothed.csv");
  // delimiter(',') splits one argument such as "0.1,1,2" into three periods, and each is checked
  // against 0.001 to 100 s.
  app.add_option("--periods", o->periods,
                 "oscillator periods in s, comma-separated (default: the 111 "
                 "periods 0.01-20 s of the NGA-West2 flatfile)")
      ->delimiter(',')
      ->check(finite_in(kShortestPeriod, kLongestPeriod, "s"));
  app.add_option("--damping", o->dampings,
                 "damping ratios, comma-separated (default 0.05)")
      ->delimiter(',')
      ->check(finite_in(0, kMostDamping));
  app.add_option("--fmin", o->fmin, "lowest smoothed frequency, Hz")
      ->check(finite_in(kLowestFrequency, kHighestFrequency, "Hz"))
      ->capture_default_str();
  app.add_option("--fmax", o->fmax, "highest smoothed frequency, Hz")
      ->check(finite_in(kLowestFrequency, kHighestFrequency, "Hz"))
      ->capture_default_str();
  app.add_option("--per-decade", o->per_decade,
                 "smoothed frequencies per decade")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  app.add_option("-b,--bandwidth", o->bandwidth,
                 "Konno-Ohmachi bandwidth coefficient b")
      ->check(finite_in(kLeastBandwidth, kMostBandwidth))
      ->capture_default_str();
  app.add_option("-o,--output", o->out_dir, "folder for the output files")
      ->capture_default_str();
  std::string error;
  // A nonzero status ends parsing and is returned unchanged; only a positive one comes with an
  // error message to print.
  if (const int status = tools::parse_command_line(app, argc, argv, &error)) {
    if (status > 0) {
      std::cerr << "smmetrics: " << error << "\nRun with --help for more "
                << "information.\n";
    }
    return status;
  }
  // At least one input is required; --amp alone is enough, and then only smoothed spectra are
  // made.
  if (o->acc.empty() && o->record.empty() && o->vel.empty() && o->dis.empty() &&
      o->amp.empty()) {
    std::cerr << "smmetrics: nothing to measure: give --acc, --record, "
                 "--vel, --dis or --amp\nRun with --help for more "
                 "information.\n";
    return 2;
  }
  // Each bound was range-checked alone, so their order is checked only here; equal bounds pass.
  if (o->fmin > o->fmax) {
    std::cerr << "smmetrics: --fmin is above --fmax\n";
    return 2;
  }
  // Returns 0 when every given waveform file agrees with its option, else 2.
  return check_quantities(*o);
}

}  // namespace smproc::metrics
