// The record as a processing run treats it, at whatever rate it is sampled:
// the first sample of each component subtracted (the offset), the chosen
// components negated, the trapezoidal band-pass applied with the run's
// corners and the program's gain, and velocity and displacement integrated
// from the filtered acceleration, all in double precision in memory.
//
// The filter and the integration work in the frequency domain as the
// program does: the samples are padded with zeros to the smallest power of
// two that holds them (at least 4), transformed with the program's
// transform, each bin q (angular frequency ω = q·dom, dom = 2π/(nf·dt) with
// the program's two-pi) multiplied by the gain of smproc's band-pass for
// the corners, and transformed back; the first n samples are kept.
// Velocity is the filtered spectrum divided by i·ω, displacement by
// (i·ω)² = -ω², for every bin above zero frequency; the zero-frequency bin
// of velocity and displacement is set to 0 (the band-pass clears it anyway
// whenever fL1 >= 0), so that both have zero mean over the padded length.
// Divided by i·ω, the folding-frequency bin becomes imaginary and leaves
// the velocity, as in the program. Without corners the acceleration is only
// offset-free and negated; velocity and displacement are then integrated
// all the same, with the record's long-period drift in them.
#ifndef SMPROC_TOOLS_METRICS_PROCESSED_RECORD_H_
#define SMPROC_TOOLS_METRICS_PROCESSED_RECORD_H_

#include <array>
#include <optional>

#include "metrics/three_components.h"
#include "run/run_summary.h"

namespace smproc::metrics {

// What a run's answers ask of the record.
struct ProcessingPlan {
  std::array<bool, 3> negate{};                  // NS, EW, UD
  std::optional<std::array<double, 4>> corners;  // fL1 fL2 fH1 fH2, Hz
};

struct ProcessedRecord {
  ThreeComponents acceleration;  // in the unit of the input
  ThreeComponents velocity;      // that unit times s
  ThreeComponents displacement;  // that unit times s²
};

// What the answers `answers` ask of the record.
ProcessingPlan processing_plan(const RunAnswers& answers);

// Processes `record` (three components of equal length, dt > 0) by `plan`.
ProcessedRecord process_record(const ThreeComponents& record,
                               const ProcessingPlan& plan);

// The transform length for n samples: the smallest power of two >= n, at
// least 4.
std::size_t transform_length(std::size_t n);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_PROCESSED_RECORD_H_
