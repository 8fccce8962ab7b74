/*
 * Subtracts one of three baselines from a sample vector in place, and words the same choice as a
 * note. remove_baseline either fits a least-squares line against the sample index or subtracts a
 * constant mean, taken over the whole record or over its first seconds. baseline_note returns the
 * text that matches each kind.
 */
#include "convert/baseline.h"

#include <algorithm>
#include <cmath>

#include "convert/source_text.h"

namespace smproc::tools {

void remove_baseline(const Baseline& b, double interval,
                     std::vector<double>* samples) {
  std::vector<double>& x = *samples;
  if (x.empty() || b.kind == BaselineKind::kNone) return;
  if (b.kind == BaselineKind::kLinear) {
    // Least squares of x against the sample index, about the middle index.
    const double n = static_cast<double>(x.size());
    // Centring the index on mid makes the sum of t zero. The intercept is then just the mean and
    // the slope is sxt/stt. For example, 3 samples give t = -1, 0, 1.
    const double mid = (n - 1) / 2;
    double sx = 0, sxt = 0, stt = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double t = static_cast<double>(i) - mid;
      sx += x[i];
      sxt += x[i] * t;
      stt += t * t;
    }
    const double mean = sx / n;
    // With a single sample stt is 0, so only the mean is removed.
    const double slope = stt > 0 ? sxt / stt : 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] -= mean + slope * (static_cast<double>(i) - mid);
    }
    return;
  }
  std::size_t count = x.size();
  if (b.kind == BaselineKind::kPreEvent) {
    // The pre-event window is seconds over interval, rounded and clamped to between 1 and the
    // record length, so the mean never divides by zero or reads past the end. For example, 2 s at
    // 0.01 s gives 200 samples.
    const double pre = std::clamp(std::round(b.seconds / interval), 1.0,
                                  static_cast<double>(x.size()));
    count = static_cast<std::size_t>(pre);
  }
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += x[i];
  const double mean = sum / static_cast<double>(count);
  for (double& v : x) v -= mean;
}

std::string baseline_note(const Baseline& b) {
  switch (b.kind) {
    case BaselineKind::kNone:
      return "";
    case BaselineKind::kMean:
      return "baseline: whole-record mean removed";
    case BaselineKind::kPreEvent:
      return "baseline: mean of the first " + number_text(b.seconds) +
             " s removed";
    case BaselineKind::kLinear:
      return "baseline: least-squares line removed";
  }
  return "";
}

}  // namespace smproc::tools
