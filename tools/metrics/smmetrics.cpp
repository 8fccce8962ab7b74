// smmetrics: the ground-motion measures of a record: peaks, response
// spectra, Arias intensity, significant durations, CAV and smoothed Fourier
// spectra, from the files smproc writes or from a folder of record files.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/file_text.h"
#include "common/finite_option.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "metrics/amplitude_file.h"
#include "metrics/file_quantity.h"
#include "metrics/konno_ohmachi.h"
#include "metrics/metrics_files.h"
#include "metrics/record_folder.h"
#include "metrics/record_measures.h"
#include "metrics/record_metrics.h"
#include "metrics/units.h"
#include "metrics/waveform_file.h"
#include "run/processing_run.h"

namespace {

namespace fs = std::filesystem;
using namespace smproc::metrics;
using smproc::tools::finite_in;

constexpr double kDefaultFmin = 0.1;
constexpr double kDefaultFmax = 50;
constexpr int kDefaultPerDecade = 40;

// The ranges of the numeric options: oscillator periods (s), damping
// ratios, smoothed frequencies (Hz) and the smoothing bandwidth b.
constexpr double kShortestPeriod = 0.001, kLongestPeriod = 100;
constexpr double kMostDamping = 0.99;
constexpr double kLowestFrequency = 0.001, kHighestFrequency = 1000;
constexpr double kLeastBandwidth = 1, kMostBandwidth = 1000;

struct Options {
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

constexpr MeasuredFrom kFromWaveformFiles = {"waveform files", "as given"};

int fail(const std::string& message) {
  std::cerr << "smmetrics: " << message << '\n';
  return 1;
}

// The waveform options and the quantity each takes.
struct WaveformOption {
  const char* name;
  std::string Options::*file;
  Quantity quantity;
};

constexpr WaveformOption kWaveformOptions[] = {
    {"--acc", &Options::acc, Quantity::kAcceleration},
    {"--vel", &Options::vel, Quantity::kVelocity},
    {"--dis", &Options::dis, Quantity::kDisplacement},
};

// Refuses a waveform file given as one quantity whose name says it holds
// another (vel.csv as --acc). Returns 0, or the exit status to end with.
int check_quantities(const Options& o) {
  for (const WaveformOption& option : kWaveformOptions) {
    const std::string& file = o.*option.file;
    if (file.empty()) continue;
    const auto mismatch =
        smproc::metrics::quantity_mismatch(file, option.quantity);
    if (!mismatch) continue;
    const auto named = smproc::metrics::quantity_from_file_name(
        std::filesystem::path(file).filename().string());
    std::string hint;
    for (const WaveformOption& other : kWaveformOptions) {
      if (other.quantity == named) hint = other.name;
    }
    std::cerr << "smmetrics: " << option.name << " " << *mismatch
              << "; give it with " << hint << "\n";
    return 2;
  }
  return 0;
}

// The unit of each quantity: the defaults, then those named by --unit.
bool choose_units(const std::vector<std::string>& names,
                  std::array<MeasureUnit, 3>* units, std::string* err) {
  (*units)[0] = *find_unit("gal");
  (*units)[1] = *find_unit("cm/s");
  (*units)[2] = *find_unit("cm");
  std::array<bool, 3> named{};
  for (const std::string& name : names) {
    const std::optional<MeasureUnit> u = find_unit(name);
    if (!u) {
      *err = "unknown unit \"" + name + "\"; known: " + known_unit_names();
      return false;
    }
    const auto q = static_cast<std::size_t>(u->quantity);
    if (named[q]) {
      *err = "two units for " + std::string(quantity_name(u->quantity));
      return false;
    }
    named[q] = true;
    (*units)[q] = *u;
  }
  return true;
}

bool read_series(const std::string& path, const MeasureUnit& unit,
                 std::optional<ThreeComponents>* out, std::string* err) {
  if (path.empty()) return true;
  ThreeComponents t;
  if (!read_waveform_file(path, &t, err)) return false;
  t.scale(unit.to_si);
  *out = std::move(t);
  return true;
}

// The measures of the record folder o.record, as the files to write into
// o.out_dir. False with *err set when the folder cannot be read.
bool measure_record_folder(const Options& o, const MeasureSettings& settings,
                           std::vector<smproc::tools::OutputFile>* outputs,
                           std::string* err) {
  RecordSamples samples;
  if (!read_record_samples(o.record, &samples, err)) return false;
  if (!samples.warning.empty()) {
    std::cerr << "smmetrics: " << o.record << ": " << samples.warning << '\n';
  }
  const ThreeComponents& acc = samples.acceleration;
  std::cout << "acceleration: " << o.record << "/ from "
            << samples_from_name(samples.from)
            << (samples.from == SamplesFrom::kRecordFiles
                    ? " (no full-rate copy)"
                    : "")
            << ", " << acc.values[0].size() << " samples at " << acc.dt
            << " s, "
            << (settings.plan ? "processed as the answers ask"
                              : "raw (mean removed)")
            << '\n';
  const RecordMeasures m = measure_record(samples, settings);
  std::cout << '\n' << format_summary(m.metrics);
  const fs::path out_dir = o.out_dir;
  const MeasuredFrom from = {samples_from_name(m.samples_from),
                             processing_name(m)};
  outputs->push_back(
      {out_dir / "metrics.csv", format_metrics_csv(m.metrics.rows, from)});
  outputs->push_back(
      {out_dir / "spectra.csv", format_spectra_csv(m.metrics.spectra)});
  outputs->push_back({out_dir / "husid.csv", format_husid_csv(m.husid, m.dt)});
  return true;
}

void describe(const char* what, const std::string& from,
              const std::optional<ThreeComponents>& t,
              const MeasureUnit& unit) {
  if (!t) return;
  std::cout << what << ": " << from << " (" << unit.name << "), "
            << t->values[0].size() << " samples at " << t->dt << " s\n";
}

}  // namespace

static int main_body(int argc, char** argv) {
  Options o;
  CLI::App app(
      "Ground-motion measures of a record: peak values, response spectra "
      "(PSA, SD, PSV per component and RotD50/RotD100), Arias intensity, "
      "significant durations D5-75 and D5-95, CAV, and Konno-Ohmachi "
      "smoothed Fourier spectra.\n\nWrites metrics.csv, spectra.csv (with an "
      "acceleration) and fas_smoothed.csv (with --amp) into the output "
      "folder and prints a summary.",
      "smmetrics");
  smproc::tools::add_help_and_version(app, "smmetrics");
  app.add_option("--acc", o.acc,
                 "waveform file of acceleration (time, NS, EW, UD as smproc "
                 "writes it)");
  app.add_option("--vel", o.vel, "waveform file of velocity");
  app.add_option("--dis", o.dis, "waveform file of displacement");
  app.add_option("--record", o.record,
                 "record folder to measure instead of --acc: its full-rate "
                 "copy (full_rate.f64) when record.json names one, else its "
                 "record files qm_velardNS/EW/UD")
      ->excludes("--acc")
      ->excludes("--vel")
      ->excludes("--dis");
  app.add_option("--answers", o.answers,
                 "with --record: process the record as this smproc answer "
                 "script does (offset, polarity, band-pass) and take PGV and "
                 "PGD from it; without, the record is measured raw (mean "
                 "removed)")
      ->needs("--record");
  app.add_option("--between-samples", o.substeps,
                 "look for the oscillators' peaks at M points per sampling "
                 "interval (the exact solution between samples); 1: at the "
                 "samples only")
      ->check(CLI::Range(1, kMostOscillatorSubsteps))
      ->capture_default_str();
  app.add_option("--unit", o.units,
                 "unit of the input of that quantity (repeat for others): "
                 "gal, m/s2, g; cm/s, m/s; cm, m (default gal, cm/s, cm)");
  app.add_option("--amp", o.amp,
                 "amp3.csv whose Fourier amplitudes are smoothed into "
                 "fas_smoothed.csv");
  app.add_option("--periods", o.periods,
                 "oscillator periods in s, comma-separated (default: the 111 "
                 "periods 0.01-20 s of the NGA-West2 flatfile)")
      ->delimiter(',')
      ->check(finite_in(kShortestPeriod, kLongestPeriod, "s"));
  app.add_option("--damping", o.dampings,
                 "damping ratios, comma-separated (default 0.05)")
      ->delimiter(',')
      ->check(finite_in(0, kMostDamping));
  app.add_option("--fmin", o.fmin, "lowest smoothed frequency, Hz")
      ->check(finite_in(kLowestFrequency, kHighestFrequency, "Hz"))
      ->capture_default_str();
  app.add_option("--fmax", o.fmax, "highest smoothed frequency, Hz")
      ->check(finite_in(kLowestFrequency, kHighestFrequency, "Hz"))
      ->capture_default_str();
  app.add_option("--per-decade", o.per_decade,
                 "smoothed frequencies per decade")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  app.add_option("-b,--bandwidth", o.bandwidth,
                 "Konno-Ohmachi bandwidth coefficient b")
      ->check(finite_in(kLeastBandwidth, kMostBandwidth))
      ->capture_default_str();
  app.add_option("-o,--output", o.out_dir, "folder for the output files")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "smmetrics: " << e.what() << "\nRun with --help for more "
              << "information.\n";
    return 2;
  }
  if (o.acc.empty() && o.record.empty() && o.vel.empty() && o.dis.empty() &&
      o.amp.empty()) {
    std::cerr << "smmetrics: nothing to measure: give --acc, --record, "
                 "--vel, --dis or --amp\nRun with --help for more "
                 "information.\n";
    return 2;
  }
  if (o.fmin > o.fmax) {
    std::cerr << "smmetrics: --fmin is above --fmax\n";
    return 2;
  }
  if (int s = check_quantities(o)) return s;

  std::string err;
  std::array<MeasureUnit, 3> units;
  if (!choose_units(o.units, &units, &err)) {
    std::cerr << "smmetrics: " << err << '\n';
    return 2;
  }
  std::vector<smproc::tools::OutputFile> outputs;
  if (!o.record.empty()) {
    MeasureSettings settings;
    settings.periods = o.periods;
    settings.dampings = o.dampings;
    settings.oscillator_substeps = o.substeps;
    if (!o.answers.empty()) {
      std::string script;
      if (!smproc::tools::read_file_text(o.answers, &script, &err)) {
        return fail(err);
      }
      const std::optional<smproc::RunAnswers> plan =
          smproc::read_answer_script(script);
      if (!plan) {
        return fail(o.answers +
                    ": not an answer script smproc can follow to its end");
      }
      settings.plan = processing_plan(*plan);
    }
    if (!measure_record_folder(o, settings, &outputs, &err)) return fail(err);
  }
  MetricsRequest request;
  request.periods = o.periods;
  request.dampings = o.dampings;
  request.oscillator_substeps = o.substeps;
  if (!read_series(o.acc, units[0], &request.acceleration, &err) ||
      !read_series(o.vel, units[1], &request.velocity, &err) ||
      !read_series(o.dis, units[2], &request.displacement, &err)) {
    return fail(err);
  }
  std::optional<AmplitudeSpectra> spectra;
  if (!o.amp.empty()) {
    spectra.emplace();
    if (!read_amplitude_file(o.amp, &*spectra, &err)) return fail(err);
  }

  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
  const fs::path out_dir = o.out_dir;
  describe("acceleration", o.acc, request.acceleration, units[0]);
  describe("velocity", o.vel, request.velocity, units[1]);
  describe("displacement", o.dis, request.displacement, units[2]);

  if (request.acceleration || request.velocity || request.displacement) {
    const RecordMetrics m = compute_record_metrics(request);
    std::cout << '\n' << format_summary(m);
    outputs.push_back({out_dir / "metrics.csv",
                       format_metrics_csv(m.rows, kFromWaveformFiles)});
    if (!m.spectra.empty()) {
      outputs.push_back(
          {out_dir / "spectra.csv", format_spectra_csv(m.spectra)});
    }
  }
  if (spectra) {
    const std::vector<double> centres =
        log_spaced_frequencies(o.fmin, o.fmax, o.per_decade);
    const auto smoothed = konno_ohmachi_smooth(
        spectra->frequency, spectra->amplitude, centres, o.bandwidth);
    std::cout << "\nsmoothed " << o.amp << ": " << spectra->frequency.size()
              << " frequencies onto " << centres.size() << " from " << o.fmin
              << " to " << o.fmax << " Hz, b = " << o.bandwidth << '\n';
    outputs.push_back(
        {out_dir / "fas_smoothed.csv", format_smoothed_csv(centres, smoothed)});
  }
  // An input named like an output is refused, never replaced.
  const std::vector<fs::path> inputs = {o.acc, o.vel, o.dis, o.amp};
  for (const smproc::tools::OutputFile& f : outputs) {
    if (smproc::tools::output_is_an_input(f.path, inputs, &err)) {
      return fail(err);
    }
  }
  // All or none: a failure leaves every earlier file as it was.
  if (!smproc::tools::write_output_files(outputs, &err)) return fail(err);
  std::cout << "\nwritten:";
  for (const smproc::tools::OutputFile& f : outputs) {
    std::cout << ' ' << f.path.string();
  }
  std::cout << '\n';
  return 0;
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smmetrics",
                                 [&] { return main_body(argc, argv); });
}
