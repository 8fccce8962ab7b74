// The measures of one record: every value of a metrics.csv, a spectra.csv,
// a husid.csv and a flatfile row, and every number the report page shows,
// taken from one processed record by one function.
//
// The samples come from the record's full-rate copy (full_rate.f64) when
// its description names one, else from the 100 Hz record files; which one
// is said in samples_from. With a processing plan (the run's answers) the
// record is processed as the run processes it (see processed_record.h) and
// PGA, PSA, Arias intensity, durations and CAV come from the processed
// acceleration, PGV from its velocity and PGD from its displacement.
// Without a plan (raw) the acceleration is measured as recorded, less its
// whole-record mean, and PGV and PGD are left empty. Every time counts
// seconds from the record's first sample. Components the description marks
// missing (zeros written in their place) have no measures (see
// missing_components.h).
#ifndef SMPROC_TOOLS_METRICS_RECORD_MEASURES_H_
#define SMPROC_TOOLS_METRICS_RECORD_MEASURES_H_

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_description.h"
#include "metrics/processed_record.h"
#include "metrics/record_header.h"
#include "metrics/record_metrics.h"
#include "metrics/three_components.h"

namespace smproc::metrics {

// Where the measured samples were read from.
enum class SamplesFrom { kFullRate, kRecordFiles };

// "full_rate.f64" or "record files", as metrics.csv and the flatfile say it.
std::string_view samples_from_name(SamplesFrom from);

// The acceleration of a record folder, in m/s².
struct RecordSamples {
  ThreeComponents acceleration;
  SamplesFrom from = SamplesFrom::kRecordFiles;
  RecordInfo header;                     // from the record files' header lines
  tools::RecordDescription description;  // record.json, else the headers
  std::string warning;  // set when the record files differ in length
};

// Reads the samples of the record in `folder`: the full-rate copy when its
// description names one, else the record files (their whole-record mean
// removed). Returns false with *err naming the file and the reason.
bool read_record_samples(const std::filesystem::path& folder,
                         RecordSamples* out, std::string* err);

// How to measure.
struct MeasureSettings {
  std::optional<ProcessingPlan> plan;  // nothing: raw
  std::vector<double> periods;         // s; empty: standard_periods()
  std::vector<double> dampings;        // ratios; empty: kDefaultDamping
  int angles = kRotationAngles;
  CrossingRule crossing = CrossingRule::kInterpolated;
  int oscillator_substeps = 1;  // see MetricsRequest
};

struct RecordMeasures {
  SamplesFrom samples_from = SamplesFrom::kRecordFiles;
  bool processed = false;  // by a plan; false: raw
  double dt = 0;           // of the measured samples, s
  RecordMetrics metrics;
  // The Husid curve of each component (NS, EW, UD) at every sample.
  std::array<std::vector<double>, 3> husid;
};

// Measures `samples` by `settings`.
RecordMeasures measure_record(const RecordSamples& samples,
                              const MeasureSettings& settings);
// The same, taking the samples' memory instead of copying it.
RecordMeasures measure_record(RecordSamples&& samples,
                              const MeasureSettings& settings);

// "processed" or "raw", as metrics.csv and the flatfile say it.
std::string_view processing_name(const RecordMeasures& m);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_MEASURES_H_
