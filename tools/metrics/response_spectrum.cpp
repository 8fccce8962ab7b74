#include "metrics/response_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "metrics/oscillator.h"
#include "metrics/oscillator_bank.h"
#include "metrics/point_scan.h"
#include "metrics/rotation.h"
#include "metrics/vector_kernel.h"

namespace smproc::metrics {
namespace {

constexpr std::array<double, 111> kStandardPeriods = {
    0.01,  0.02,  0.022, 0.025, 0.029, 0.03,  0.032, 0.035, 0.036, 0.04, 0.042,
    0.044, 0.045, 0.046, 0.048, 0.05,  0.055, 0.06,  0.065, 0.067, 0.07, 0.075,
    0.08,  0.085, 0.09,  0.095, 0.1,   0.11,  0.12,  0.13,  0.133, 0.14, 0.15,
    0.16,  0.17,  0.18,  0.19,  0.2,   0.22,  0.24,  0.25,  0.26,  0.28, 0.29,
    0.3,   0.32,  0.34,  0.35,  0.36,  0.38,  0.4,   0.42,  0.44,  0.45, 0.46,
    0.48,  0.5,   0.55,  0.6,   0.65,  0.667, 0.7,   0.75,  0.8,   0.85, 0.9,
    0.95,  1,     1.1,   1.2,   1.3,   1.4,   1.5,   1.6,   1.7,   1.8,  1.9,
    2,     2.2,   2.4,   2.5,   2.6,   2.8,   3,     3.2,   3.4,   3.5,  3.6,
    3.8,   4,     4.2,   4.4,   4.6,   4.8,   5,     5.5,   6,     6.5,  7,
    7.5,   8,     8.5,   9,     9.5,   10,    11,    12,    13,    14,   15,
    20};

// The step of each period.
std::vector<OscillatorStep> period_steps(std::span<const double> periods,
                                         double damping, double dt) {
  std::vector<OscillatorStep> steps;
  steps.reserve(periods.size());
  for (double t : periods) steps.push_back(oscillator_step(t, damping, dt));
  return steps;
}

// The Extremes directions among update_lane_tops()'s kinds: the first.
constexpr std::size_t kDirectionTops = kTopKinds - 1;

// Periods rotated together: one oscillator bank's row.
constexpr std::size_t kRotationGroup = 32;

// Samples of the responses held at once for the rotation: the responses of
// a group to one piece stay in the processor's cache, and a long record
// needs no more memory than a short one.
constexpr std::size_t kRotationPiece = 256;

// The responses of both components to one piece of the record, sample by
// sample (OscillatorBank::advance).
struct PieceResponses {
  OscillatorBank bank1, bank2;
  std::vector<double> u1, u2;

  std::size_t run(std::span<const double> acc1, std::span<const double> acc2,
                  std::size_t begin) {
    const std::size_t rows =
        std::min(acc1.size(), begin + kRotationPiece) - begin;
    const std::size_t row = bank1.row();
    bank1.advance(acc1, begin, begin + rows, std::span(u1).first(row * rows));
    bank2.advance(acc2, begin, begin + rows, std::span(u2).first(row * rows));
    return rows;
  }
};

// What group_rotd_peaks() finds for each oscillator: its RotD peaks and
// the peak |u| of each component's response.
struct GroupPeaks {
  std::vector<RotDPeaks> rotd;
  std::array<std::vector<double>, 2> components;
};

// The pieces of the record that hold, for some oscillator k < used, a
// point where one of the Extremes directions reaches its largest value
// over the whole record: `tops` holds each piece's update_lane_tops()
// values (kTopKinds × row each).
std::vector<std::size_t> extreme_pieces(const std::vector<double>& tops,
                                        std::size_t row, std::size_t used) {
  const std::size_t block = kTopKinds * row;
  const std::size_t pieces = tops.size() / block;
  std::vector<double> largest(kDirectionTops * row, -1.0);
  for (std::size_t p = 0; p < pieces; ++p) {
    for (std::size_t i = 0; i < kDirectionTops * row; ++i) {
      largest[i] = std::max(largest[i], tops[p * block + i]);
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < pieces; ++p) {
    bool holds = false;
    for (std::size_t d = 0; d < kDirectionTops && !holds; ++d) {
      for (std::size_t k = 0; k < used && !holds; ++k) {
        const double top = tops[p * block + d * row + k];
        holds = top >= 0 && top == largest[d * row + k];
      }
    }
    if (holds) out.push_back(p);
  }
  return out;
}

// RotD peaks of the oscillators `steps` (at most kRotationGroup) for two
// components of equal length, and each component's own peaks. The record
// is run piece by piece: first for the largest values of each oscillator's
// response in each piece (along the Extremes directions and from the
// origin); then again, from the state saved at their start, the pieces
// that hold a largest value, for the extreme points themselves (the same
// points a scan of every piece finds: no other piece holds a value as
// large), which set the floor below which no sample is a peak; and last
// each piece that reaches some oscillator's floor, to keep the samples that
// reach it.
GroupPeaks group_rotd_peaks(std::span<const OscillatorStep> steps,
                            std::span<const double> acc1,
                            std::span<const double> acc2, int angles) {
  const VectorKernel kernel = fastest_vector_kernel();
  PieceResponses r{
      OscillatorBank(steps, kernel), OscillatorBank(steps, kernel), {}, {}};
  const std::size_t row = r.bank1.row();
  // The lanes scanned: the oscillators', to a whole vector of the widest.
  const std::size_t columns = std::min(row, (steps.size() + 7) / 8 * 8);
  r.u1.resize(row * kRotationPiece);
  r.u2.resize(row * kRotationPiece);
  const std::size_t n = acc1.size();

  std::vector<double> tops;  // per piece, kTopKinds × row
  std::vector<OscillatorBank::State> starts;
  for (std::size_t begin = 0; begin < n; begin += kRotationPiece) {
    starts.push_back(r.bank1.state());
    starts.push_back(r.bank2.state());
    const std::size_t rows = r.run(acc1, acc2, begin);
    const std::size_t at = tops.size();
    tops.resize(at + kDirectionTops * row, -1.0);
    tops.resize(at + kTopKinds * row, 0.0);
    update_lane_tops(r.u1.data(), r.u2.data(), rows, row, columns,
                     tops.data() + at, kernel);
  }
  GroupPeaks out;
  out.components = {r.bank1.peaks(), r.bank2.peaks()};

  auto rerun = [&](std::size_t p) {
    r.bank1.restore(starts[2 * p]);
    r.bank2.restore(starts[2 * p + 1]);
    return r.run(acc1, acc2, p * kRotationPiece);
  };
  LaneExtremes extremes(row);
  for (const std::size_t p : extreme_pieces(tops, row, steps.size())) {
    const std::size_t rows = rerun(p);
    update_lane_extremes(r.u1.data(), r.u2.data(), rows, row, &extremes,
                         kernel);
  }

  std::vector<PeakFloor> floors;
  // Lanes past the last oscillator keep nothing.
  std::vector<double> floor2(row, std::numeric_limits<double>::infinity());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    floors.push_back(peak_floor(extremes.of(k)));
    floor2[k] = floors[k].floor2;
  }
  std::vector<std::vector<PlanePoint>> candidates(row);
  const std::size_t reach = kDirectionTops * row;  // x² + y² in a block
  for (std::size_t p = 0; p * kRotationPiece < n; ++p) {
    bool reaches = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      reaches = reaches || tops[p * kTopKinds * row + reach + k] >= floor2[k];
    }
    if (!reaches) continue;
    const std::size_t rows = rerun(p);
    lane_points_beyond(r.u1.data(), r.u2.data(), rows, row, floor2, candidates,
                       kernel);
  }

  for (std::size_t k = 0; k < steps.size(); ++k) {
    out.rotd.push_back(
        rotd_from_candidates(std::move(candidates[k]), floors[k], angles));
  }
  return out;
}

}  // namespace

SpectralOrdinate ordinate_from_sd(double period, double damping, double sd) {
  const double w = 2 * std::numbers::pi / period;
  SpectralOrdinate o;
  o.period = period;
  o.damping = damping;
  o.sd = sd;
  o.psv = w * sd;
  o.psa = w * w * sd;
  return o;
}

std::span<const double> standard_periods() { return kStandardPeriods; }

std::vector<double> peak_displacements(std::span<const double> acc, double dt,
                                       std::span<const double> periods,
                                       double damping) {
  return peak_responses(period_steps(periods, damping, dt), acc);
}

std::vector<SpectralOrdinate> response_spectrum(std::span<const double> acc,
                                                double dt,
                                                std::span<const double> periods,
                                                double damping) {
  const std::vector<double> sd = peak_displacements(acc, dt, periods, damping);
  std::vector<SpectralOrdinate> out;
  out.reserve(periods.size());
  for (std::size_t k = 0; k < periods.size(); ++k) {
    out.push_back(ordinate_from_sd(periods[k], damping, sd[k]));
  }
  return out;
}

RotDSpectra rotd_response_spectra(std::span<const double> acc1,
                                  std::span<const double> acc2, double dt,
                                  std::span<const double> periods,
                                  double damping, int angles) {
  const std::size_t n = std::min(acc1.size(), acc2.size());
  const std::vector<OscillatorStep> steps = period_steps(periods, damping, dt);
  RotDSpectra out;
  for (std::size_t first = 0; first < steps.size(); first += kRotationGroup) {
    const std::size_t count = std::min(kRotationGroup, steps.size() - first);
    const GroupPeaks peaks =
        group_rotd_peaks(std::span(steps).subspan(first, count), acc1.first(n),
                         acc2.first(n), angles);
    for (std::size_t k = 0; k < count; ++k) {
      const double t = periods[first + k];
      out.rotd50.push_back(ordinate_from_sd(t, damping, peaks.rotd[k].rotd50));
      out.rotd100.push_back(
          ordinate_from_sd(t, damping, peaks.rotd[k].rotd100));
      for (std::size_t c = 0; c < 2; ++c) {
        out.components[c].push_back(
            ordinate_from_sd(t, damping, peaks.components[c][k]));
      }
    }
  }
  return out;
}

}  // namespace smproc::metrics
