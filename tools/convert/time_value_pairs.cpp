/*
 * Turns a flat time, value, time, value list into evenly spaced samples. even_samples requires at
 * least two pairs with strictly increasing times, then takes the mean step over the whole span. If
 * every step lies within half a resolution of that mean, the values are kept as they are at that
 * step. Otherwise a grid at the resolution, capped at kMostSamples points, is filled by
 * interpolate. take_even_samples moves the result into a Channel, scales it to gal and records any
 * interpolation as a note and a change.
 */
#include "convert/time_value_pairs.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// More samples than any record holds: 2^26.
constexpr double kMostSamples = 67108864.0;

bool times_increase(const std::vector<double>& pairs, std::string* err) {
  // k visits only the times (even indices), from the second pair on; a trailing odd element is
  // ignored. The negated test also rejects NaN times.
  for (std::size_t k = 2; k + 1 < pairs.size(); k += 2) {
    if (!(pairs[k] > pairs[k - 2])) {
      *err = "expected times that increase, found pair " +
             std::to_string(k / 2 + 1) + " at " + number_text(pairs[k]) +
             " s after " + number_text(pairs[k - 2]) + " s";
      return false;
    }
  }
  return true;
}

// Whether every step is the mean step to within half the resolution.
bool evenly_stepped(const std::vector<double>& pairs, double step,
                    double resolution) {
  for (std::size_t k = 2; k + 1 < pairs.size(); k += 2) {
    // Example: times 0, 0.02 and 0.04 give a step of 0.02. At a resolution of 0.001, each step may
    // be off by at most 0.0005.
    if (std::abs(pairs[k] - pairs[k - 2] - step) > resolution / 2) {
      return false;
    }
  }
  return true;
}

// Each pair sits at its grid point (its time in whole resolutions from the
// first); the points between two pairs lie on the line between them.
void interpolate(const std::vector<double>& pairs, double resolution,
                 std::size_t n, std::vector<double>* out) {
  out->assign(n, 0.0);
  const double t0 = pairs[0];
  auto point = [&](std::size_t pair) {
    const double k = std::round((pairs[2 * pair] - t0) / resolution);
    // Clamped so that rounding of the last pair cannot index past the grid.
    return std::min(static_cast<std::size_t>(k), n - 1);
  };
  std::size_t a = 0;
  (*out)[0] = pairs[1];
  for (std::size_t pair = 1; pair < pairs.size() / 2; ++pair) {
    const std::size_t b = point(pair);
    const double va = (*out)[a], vb = pairs[2 * pair + 1];
    for (std::size_t k = a + 1; k < b; ++k) {
      (*out)[k] = va + (vb - va) * static_cast<double>(k - a) /
                           static_cast<double>(b - a);
    }
    // a only moves forward. When two pairs round to the same point, b equals a and the later value
    // overwrites it. Example: pairs (0,1) and (0.003,4) at 0.001 fill 1, 2, 3, 4.
    if (b > a) a = b;
    (*out)[a] = vb;
  }
}

}  // namespace

bool even_samples(const std::vector<double>& pairs, double resolution,
                  EvenSamples* out, std::string* err) {
  const std::size_t count = pairs.size() / 2;
  out->values.clear();
  out->interpolated = false;
  if (count < 2) {
    *err = "expected at least two time-value pairs, found " +
           std::to_string(count);
    return false;
  }
  if (!times_increase(pairs, err)) return false;
  const double span = pairs[2 * count - 2] - pairs[0];
  const double step = span / static_cast<double>(count - 1);
  if (evenly_stepped(pairs, step, resolution)) {
    out->interval = step;
    for (std::size_t k = 1; k < pairs.size(); k += 2) {
      out->values.push_back(pairs[k]);
    }
    return true;
  }
  // Example: a span of 30.013 s at 0.001 gives 30014 points. The negated test also rejects NaN.
  const double n = std::round(span / resolution) + 1;
  if (!(n <= kMostSamples)) {
    *err = "expected a record of at most " + number_text(kMostSamples) +
           " samples at " + number_text(resolution) + " s, found pairs over " +
           number_text(span) + " s";
    return false;
  }
  out->interval = resolution;
  out->interpolated = true;
  interpolate(pairs, resolution, static_cast<std::size_t>(n), &out->values);
  return true;
}

void take_even_samples(EvenSamples even, double to_gal, std::size_t points,
                       Channel* c) {
  c->interval = even.interval;
  c->gal = std::move(even.values);
  for (double& v : c->gal) v *= to_gal;
  // Keeps the number of pairs read, not the length of the grid.
  c->original_samples = points;
  if (even.interpolated) {
    c->notes.push_back("uneven time-value pairs interpolated linearly to " +
                       number_text(even.interval) + " s");
    c->changes.push_back({"interpolate", c->notes.back()});
  }
}

}  // namespace smproc::tools
