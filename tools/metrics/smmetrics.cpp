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
#include "common/finite_option.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "metrics/amplitude_file.h"
#include "metrics/file_quantity.h"
#include "metrics/konno_ohmachi.h"
#include "metrics/metrics_files.h"
#include "metrics/record_folder.h"
#include "metrics/record_metrics.h"
#include "metrics/units.h"
#include "metrics/waveform_file.h"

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
  std::string acc, vel, dis, record, amp;
  std::vector<std::string> units;
  std::vector<double> periods;
  std::vector<double> dampings;
  double fmin = kDefaultFmin;
  double fmax = kDefaultFmax;
  int per_decade = kDefaultPerDecade;
  double bandwidth = kDefaultBandwidth;
  std::string out_dir = ".";
};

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

void describe(const char* what, const std::string& from,
              const std::optional<ThreeComponents>& t,
              const MeasureUnit& unit) {
  if (!t) return;
  std::cout << what << ": " << from << " (" << unit.name << "), "
            << t->values[0].size() << " samples at " << t->dt << " s\n";
}

// Reads the command line into *o. Returns the exit status to end with at
// once (help, version, a refused option), or nothing to go on.
std::optional<int> parse_options(int argc, char** argv, Options& o) {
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
                 "folder of record files qm_velardNS/EW/UD to take the "
                 "acceleration from instead of --acc (mean removed)")
      ->excludes("--acc");
  app.add_option("--unit", o.units,
                 "unit of the input of that quantity (repeat for others): "
                 "gal, m/s2, g; cm/s, m/s; cm, m (default gal, cm/s, cm)");
  app.add_option("--amp", o.amp,
                 "amp3.csv whose Fourier amplitudes are smoothed into "
                 "fas_smoothed.csv");
  app.add_option("--periods", o.periods,
                 "oscillator periods in s, comma-separated (default: the 105 "
                 "periods 0.01-10 s of the NGA-West2 flatfile)")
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
  return std::nullopt;
}

// The series and spectra the options name, in SI units.
bool read_inputs(const Options& o, const std::array<MeasureUnit, 3>& units,
                 MetricsRequest& request,
                 std::optional<AmplitudeSpectra>& spectra, std::string* err) {
  if (!o.record.empty()) {
    RecordFolder folder;
    if (!read_record_folder(o.record, &folder, err)) return false;
    if (!folder.warning.empty()) {
      std::cerr << "smmetrics: " << o.record << ": " << folder.warning << '\n';
    }
    folder.samples.scale(units[0].to_si);
    request.acceleration = std::move(folder.samples);
  }
  if (!read_series(o.acc, units[0], &request.acceleration, err) ||
      !read_series(o.vel, units[1], &request.velocity, err) ||
      !read_series(o.dis, units[2], &request.displacement, err)) {
    return false;
  }
  if (!o.amp.empty()) {
    spectra.emplace();
    if (!read_amplitude_file(o.amp, &*spectra, err)) return false;
  }
  return true;
}

// Measures what was read, shows the summary and gives the files to write.
std::vector<smproc::tools::OutputFile> measure(
    const Options& o, const std::array<MeasureUnit, 3>& units,
    const MetricsRequest& request,
    const std::optional<AmplitudeSpectra>& spectra) {
  const fs::path out_dir = o.out_dir;
  describe("acceleration", o.record.empty() ? o.acc : o.record + "/",
           request.acceleration, units[0]);
  describe("velocity", o.vel, request.velocity, units[1]);
  describe("displacement", o.dis, request.displacement, units[2]);

  std::vector<smproc::tools::OutputFile> outputs;
  if (request.acceleration || request.velocity || request.displacement) {
    const RecordMetrics m = compute_record_metrics(request);
    std::cout << '\n' << format_summary(m);
    outputs.push_back({out_dir / "metrics.csv", format_metrics_csv(m.rows)});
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
  return outputs;
}

// Writes the files, all or none. An input named like an output is refused,
// never replaced.
int write_outputs(const Options& o,
                  const std::vector<smproc::tools::OutputFile>& outputs) {
  std::string err;
  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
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

}  // namespace

static int main_body(int argc, char** argv) {
  Options o;
  if (const std::optional<int> status = parse_options(argc, argv, o)) {
    return *status;
  }
  std::string err;
  std::array<MeasureUnit, 3> units;
  if (!choose_units(o.units, &units, &err)) {
    std::cerr << "smmetrics: " << err << '\n';
    return 2;
  }
  MetricsRequest request;
  request.periods = o.periods;
  request.dampings = o.dampings;
  std::optional<AmplitudeSpectra> spectra;
  if (!read_inputs(o, units, request, spectra, &err)) return fail(err);
  return write_outputs(o, measure(o, units, request, spectra));
}

int main(int argc, char** argv) {
  return smproc::tools::run_tool("smmetrics",
                                 [&] { return main_body(argc, argv); });
}
