/*
 * Loads the acceleration of a record folder in m/s² and measures it. read_record_samples() takes
 * the full-rate copy when full_rate_copy_of() supplies one, else the record files, and converts
 * either one by the to_si factor of its acceleration unit. The two measure_record() overloads
 * differ only in whether the raw acceleration is copied or moved into the shared measure().
 * measure() then either processes the samples by the plan or removes the mean from the raw
 * samples, computes the metrics and blanks the missing components.
 */
#include "metrics/record_measures.h"

#include "metrics/full_rate_record.h"
#include "metrics/missing_components.h"
#include "metrics/record_folder.h"
#include "metrics/units.h"

namespace smproc::metrics {
namespace {

// The acceleration unit `name`, or nothing with *err set.
std::optional<MeasureUnit> acceleration_unit(std::string_view name,
                                             const std::string& file,
                                             std::string* err) {
  // A record with no stated unit is read as gal; any unit that is not an acceleration stops the
  // read.
  const std::optional<MeasureUnit> u = find_unit(name.empty() ? "gal" : name);
  if (!u || u->quantity != Quantity::kAcceleration) {
    *err = file + ": unit " + std::string(name) +
           " is not an acceleration unit (" + known_unit_names() + ")";
    return std::nullopt;
  }
  return u;
}

void remove_mean(ThreeComponents* t) {
  for (std::vector<double>& v : t->values) {
    // An empty component is skipped, so its mean is never computed as 0/0.
    if (v.empty()) continue;
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = sum / static_cast<double>(v.size());
    for (double& x : v) x -= mean;
  }
}

}  // namespace

std::string_view samples_from_name(SamplesFrom from) {
  return from == SamplesFrom::kFullRate ? "full_rate.f64" : "record files";
}

std::string_view processing_name(const RecordMeasures& m) {
  return m.processed ? "processed" : "raw";
}

bool read_record_samples(const std::filesystem::path& folder,
                         RecordSamples* out, std::string* err) {
  *out = RecordSamples{};
  // The header is read first and on its own; a failure leaves it empty instead of stopping the
  // read.
  out->header = read_record_info(folder);
  if (!tools::read_record_description(folder, &out->description, err)) {
    return false;
  }
  std::optional<FullRateCopy> copy;
  // A failure here stops the read; success with no copy means the record files are used.
  if (!full_rate_copy_of(folder, out->description, &copy, err)) return false;
  if (copy) {
    const std::optional<MeasureUnit> unit =
        acceleration_unit(copy->unit, copy->file.string(), err);
    if (!unit || !read_full_rate_record(*copy, &out->acceleration, err)) {
      return false;
    }
    out->acceleration.scale(unit->to_si);
    out->from = SamplesFrom::kFullRate;
    return true;
  }
  RecordFolder files;
  if (!read_record_folder(folder, &files, err)) return false;
  const std::optional<MeasureUnit> unit =
      acceleration_unit(files.header.unit, folder.string(), err);
  if (!unit) return false;
  files.samples.scale(unit->to_si);
  out->acceleration = std::move(files.samples);
  out->warning = std::move(files.warning);
  out->from = SamplesFrom::kRecordFiles;
  return true;
}

namespace {

// measure_record() with the acceleration to measure raw in *raw, which it
// may take; samples.acceleration is not read when raw is given.
RecordMeasures measure(const RecordSamples& samples, ThreeComponents* raw,
                       const MeasureSettings& settings) {
  RecordMeasures out;
  out.samples_from = samples.from;
  // Read from samples even on the raw path, where the rvalue overload has already moved the
  // acceleration out; this relies on dt staying in place after the move.
  out.dt = samples.acceleration.dt;
  out.processed = settings.plan.has_value();
  MetricsRequest request;
  request.periods = settings.periods;
  request.dampings = settings.dampings;
  request.angles = settings.angles;
  request.crossing = settings.crossing;
  request.oscillator_substeps = settings.oscillator_substeps;
  if (settings.plan) {
    // With a plan the acceleration is read from samples, and raw, which both callers leave empty
    // in this case, is not used.
    ProcessedRecord p = process_record(samples.acceleration, *settings.plan);
    request.acceleration = std::move(p.acceleration);
    request.velocity = std::move(p.velocity);
    request.displacement = std::move(p.displacement);
  } else {
    remove_mean(raw);
    request.acceleration = std::move(*raw);
  }
  out.metrics = compute_record_metrics(request, &out.husid);
  blank_missing_components(samples.description, &out.metrics, &out.husid);
  return out;
}

}  // namespace

RecordMeasures measure_record(const RecordSamples& samples,
                              const MeasureSettings& settings) {
  ThreeComponents raw;
  // Only the raw path needs a private copy, because remove_mean() changes the samples it is given.
  if (!settings.plan) raw = samples.acceleration;
  return measure(samples, &raw, settings);
}

RecordMeasures measure_record(RecordSamples&& samples,
                              const MeasureSettings& settings) {
  ThreeComponents raw;
  if (!settings.plan) raw = std::move(samples.acceleration);  // dt stays
  return measure(samples, &raw, settings);
}

}  // namespace smproc::metrics
