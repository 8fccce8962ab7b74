#include "convert/resampling.h"

#include <soxr.h>

#include <cmath>

namespace smproc::tools {

bool is_at_rate(double interval, double rate) {
  return std::abs(interval * rate - 1.0) < 1e-9;
}

std::size_t resampled_count(std::size_t n, double from_rate, double to_rate) {
  if (n == 0) return 0;
  return static_cast<std::size_t>(std::floor(
             static_cast<double>(n - 1) * to_rate / from_rate + 1e-9)) +
         1;
}

namespace {

// The straight line through the first and the last sample, at time t
// (seconds from the first sample) of a record `duration` seconds long.
struct EdgeLine {
  double first = 0, last = 0, duration = 0;
  double at(double t) const {
    return duration > 0 ? first + (last - first) * (t / duration) : first;
  }
};

}  // namespace

bool resample(const std::vector<double>& signal, double from_rate,
              double to_rate, std::vector<double>* out, std::string* err) {
  if (signal.empty()) {
    out->clear();
    return true;
  }
  // The filter sees zeros before the first sample and after the last: a
  // record that starts or ends away from zero would get a step there and
  // lose half of its edge samples. The line through the first and last
  // samples is taken out before and put back after, so that the filtered
  // record starts and ends at zero and keeps its edge levels.
  const EdgeLine line{signal.front(), signal.back(),
                      static_cast<double>(signal.size() - 1) / from_rate};
  std::vector<double> in(signal.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i] = signal[i] - line.at(static_cast<double>(i) / from_rate);
  }
  const std::size_t wanted = resampled_count(in.size(), from_rate, to_rate);
  // The resampler writes about in.size() * ratio samples; room for a few more.
  std::vector<double> buffer(
      static_cast<std::size_t>(
          std::ceil(static_cast<double>(in.size()) * to_rate / from_rate)) +
      16);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality =
      soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  std::size_t used = 0, made = 0;
  const soxr_error_t e = soxr_oneshot(
      from_rate, to_rate, 1, in.data(), in.size(), &used, buffer.data(),
      buffer.size(), &made, &io, &quality, &runtime);
  if (e != nullptr) {
    *err = std::string("the resampler failed: ") + e;
    return false;
  }
  buffer.resize(made);
  // The last wanted sample may lie a fraction of an interval past the
  // resampler's output; it is then the input's last value, held.
  while (buffer.size() < wanted) {
    buffer.push_back(buffer.empty() ? 0.0 : buffer.back());
  }
  buffer.resize(wanted);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] += line.at(static_cast<double>(i) / to_rate);
  }
  *out = std::move(buffer);
  return true;
}

}  // namespace smproc::tools
