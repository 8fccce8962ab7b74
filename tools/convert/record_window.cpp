/*
 * Chooses which samples of a record are kept. window_of turns a start and a duration in seconds
 * into a checked sample range. fit_window, for records longer than kMostSamples, sums the
 * cumulative energy of three components and slides a kMostSamples-long window over it. It keeps
 * the start whose window holds the most energy, searching only up to a latest start tied to the 5
 * % energy point.
 */
#include "convert/record_window.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "convert/source_text.h"
#include "metrics/arias.h"

namespace smproc::tools {

bool window_of(double start, double duration, double rate, std::size_t n,
               SampleWindow* out, std::string* err) {
  // Used only in the error message below, to show the record's length in seconds.
  const double total = static_cast<double>(n) / rate;
  // The negated comparisons also reject NaN, because any comparison with NaN is false.
  if (!(start >= 0) || !(duration > 0) || !std::isfinite(start) ||
      !std::isfinite(duration)) {
    *err =
        "--window START DURATION: expected START >= 0 and DURATION > 0 "
        "seconds, found " +
        number_text(start) + " " + number_text(duration);
    return false;
  }
  // Example: start 2.5 s and duration 10 s at 100 samples per second give first 250 and count
  // 1000.
  const double first = std::round(start * rate);
  const double count = std::round(duration * rate);
  // Rejects a first index of n or more, that is, a start at or past the last sample. With n =
  // 1000, first = 1000 is rejected.
  if (first + 1 > static_cast<double>(n)) {
    *err = "--window " + number_text(start) + " " + number_text(duration) +
           ": the record holds " + number_text(total) +
           " s, so the window starts after its end";
    return false;
  }
  if (count > static_cast<double>(kMostSamples)) {
    *err = "--window " + number_text(start) + " " + number_text(duration) +
           ": smproc takes at most " + std::to_string(kMostSamples) +
           " samples (" +
           number_text(static_cast<double>(kMostSamples) / rate) +
           " s); choose a DURATION of at most that";
    return false;
  }
  if (count < 1) {
    *err = "--window " + number_text(start) + " " + number_text(duration) +
           ": the window holds no sample at " + number_text(rate) +
           " samples per second; choose a DURATION of at least " +
           number_text(1 / rate) + " s";
    return false;
  }
  out->first = static_cast<std::size_t>(first);
  // The count is clipped to the samples left. With n = 1000, first = 950 and count = 100, only 50
  // are kept.
  out->count = std::min(static_cast<std::size_t>(count), n - out->first);
  return true;
}

SampleWindow fit_window(
    const std::array<const std::vector<double>*, 3>& components, double rate) {
  std::size_t n = components[0]->size();
  for (const std::vector<double>* c : components) n = std::min(n, c->size());
  // A record that already fits is kept whole, from its first sample.
  if (n <= kMostSamples) return {0, n};
  // The three components' cumulative energy, the one the measures use.
  std::vector<double> cumulative(n, 0.0);
  for (const std::vector<double>* c : components) {
    const std::vector<double> h = metrics::cumulative_energy(
        std::span<const double>(c->data(), n), 1 / rate);
    for (std::size_t i = 0; i < n; ++i) cumulative[i] += h[i];
  }
  const std::size_t lead =
      static_cast<std::size_t>(std::round(kFitLeadSeconds * rate));
  const double p5_energy = 0.05 * cumulative.back();
  const std::size_t p5 = static_cast<std::size_t>(
      std::lower_bound(cumulative.begin(), cumulative.end(), p5_energy) -
      cumulative.begin());
  // Example at 100 samples per second: lead is 1000, so a p5 of 3000 allows starts 0..2000. This
  // stays capped so the window still ends inside the record.
  const std::size_t latest =
      std::min(n - kMostSamples, p5 > lead ? p5 - lead : 0);
  std::size_t best = 0;
  double best_energy = -1;
  for (std::size_t s = 0; s <= latest; ++s) {
    // The window's energy is a difference of two cumulative values.
    const double e = cumulative[s + kMostSamples - 1] - cumulative[s];
    // The strict comparison keeps the earliest start when windows tie.
    if (e > best_energy) {
      best_energy = e;
      best = s;
    }
  }
  return {best, kMostSamples};
}

}  // namespace smproc::tools
