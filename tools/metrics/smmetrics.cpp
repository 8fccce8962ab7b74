// smmetrics: the ground-motion measures of a record: peaks, response
// spectra, Arias intensity, significant durations, CAV and smoothed Fourier
// spectra, from the files smproc writes or from a folder of record files.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/file_text.h"
#include "common/heap_tuning.h"
#include "common/output_file.h"
#include "common/tool_main.h"
#include "metrics/amplitude_file.h"
#include "metrics/konno_ohmachi.h"
#include "metrics/metrics_files.h"
#include "metrics/metrics_options.h"
#include "metrics/record_folder.h"
#include "metrics/record_measures.h"
#include "metrics/record_metrics.h"
#include "metrics/units.h"
#include "metrics/waveform_file.h"
#include "run/processing_run.h"

namespace {

namespace fs = std::filesystem;
using namespace smproc::metrics;
using smproc::tools::OutputFile;

// What a record's measures touch, about 8 MB, and some room.
constexpr std::size_t kHeapStep = 32 << 20;

constexpr MeasuredFrom kFromWaveformFiles = {"waveform files", "as given"};

int fail(const std::string& message) {
  std::cerr << "smmetrics: " << message << '\n';
  return 1;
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
bool measure_record_folder(const MetricsOptions& o,
                           const MeasureSettings& settings,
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
  const RecordMeasures m = measure_record(std::move(samples), settings);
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

// With --answers: the plan the answer script asks for.
bool read_plan(const MetricsOptions& o, MeasureSettings* settings,
               std::string* err) {
  if (o.answers.empty()) return true;
  std::string script;
  if (!smproc::tools::read_file_text(o.answers, &script, err)) return false;
  const std::optional<smproc::RunAnswers> plan =
      smproc::read_answer_script(script);
  if (!plan) {
    *err = o.answers + ": not an answer script smproc can follow to its end";
    return false;
  }
  settings->plan = processing_plan(*plan);
  return true;
}

// With --record: the measures of the folder.
bool measure_record_option(const MetricsOptions& o,
                           std::vector<OutputFile>* outputs, std::string* err) {
  if (o.record.empty()) return true;
  MeasureSettings settings;
  settings.periods = o.periods;
  settings.dampings = o.dampings;
  settings.oscillator_substeps = o.substeps;
  return read_plan(o, &settings, err) &&
         measure_record_folder(o, settings, outputs, err);
}

// The waveform files --acc, --vel and --dis, in SI units.
bool read_waveforms(const MetricsOptions& o,
                    const std::array<MeasureUnit, 3>& units,
                    MetricsRequest* request, std::string* err) {
  request->periods = o.periods;
  request->dampings = o.dampings;
  request->oscillator_substeps = o.substeps;
  return read_series(o.acc, units[0], &request->acceleration, err) &&
         read_series(o.vel, units[1], &request->velocity, err) &&
         read_series(o.dis, units[2], &request->displacement, err);
}

// The measures of the waveform files, when any was given.
void measure_waveforms(const MetricsRequest& request, const fs::path& out_dir,
                       std::vector<OutputFile>* outputs) {
  if (!request.acceleration && !request.velocity && !request.displacement) {
    return;
  }
  const RecordMetrics m = compute_record_metrics(request);
  std::cout << '\n' << format_summary(m);
  outputs->push_back({out_dir / "metrics.csv",
                      format_metrics_csv(m.rows, kFromWaveformFiles)});
  if (!m.spectra.empty()) {
    outputs->push_back(
        {out_dir / "spectra.csv", format_spectra_csv(m.spectra)});
  }
}

// With --amp: the Fourier amplitudes smoothed.
void smooth_spectra(const MetricsOptions& o, const AmplitudeSpectra& spectra,
                    const fs::path& out_dir, std::vector<OutputFile>* outputs) {
  const std::vector<double> centres =
      log_spaced_frequencies(o.fmin, o.fmax, o.per_decade);
  const auto smoothed = konno_ohmachi_smooth(
      spectra.frequency, spectra.amplitude, centres, o.bandwidth);
  std::cout << "\nsmoothed " << o.amp << ": " << spectra.frequency.size()
            << " frequencies onto " << centres.size() << " from " << o.fmin
            << " to " << o.fmax << " Hz, b = " << o.bandwidth << '\n';
  outputs->push_back(
      {out_dir / "fas_smoothed.csv", format_smoothed_csv(centres, smoothed)});
}

// Writes all the outputs or none (a failure leaves every earlier file as it
// was); an input named like an output is refused, never replaced.
bool write_outputs(const MetricsOptions& o,
                   const std::vector<OutputFile>& outputs, std::string* err) {
  const std::vector<fs::path> inputs = {o.acc, o.vel, o.dis, o.amp};
  for (const OutputFile& f : outputs) {
    if (smproc::tools::output_is_an_input(f.path, inputs, err)) return false;
  }
  if (!smproc::tools::write_output_files(outputs, err)) return false;
  std::cout << "\nwritten:";
  for (const OutputFile& f : outputs) std::cout << ' ' << f.path.string();
  std::cout << '\n';
  return true;
}

int run_metrics_command(int argc, char** argv) {
  MetricsOptions o;
  const int status = parse_metrics_options(argc, argv, &o);
  if (status != 0) return status < 0 ? 0 : status;
  std::string err;
  std::array<MeasureUnit, 3> units;
  if (!choose_units(o.units, &units, &err)) {
    std::cerr << "smmetrics: " << err << '\n';
    return 2;
  }
  std::vector<OutputFile> outputs;
  MetricsRequest request;
  std::optional<AmplitudeSpectra> spectra;
  if (!measure_record_option(o, &outputs, &err) ||
      !read_waveforms(o, units, &request, &err)) {
    return fail(err);
  }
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
  measure_waveforms(request, out_dir, &outputs);
  if (spectra) smooth_spectra(o, *spectra, out_dir, &outputs);
  if (!write_outputs(o, outputs, &err)) return fail(err);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The measures take and give back buffers of a few hundred kilobytes
  // (the files' text, the samples, the Husid curves, husid.csv's text).
  smproc::tools::keep_freed_memory();
  smproc::tools::keep_heap_in_huge_pages(kHeapStep);
  return smproc::tools::run_tool(
      "smmetrics", [&] { return run_metrics_command(argc, argv); });
}
