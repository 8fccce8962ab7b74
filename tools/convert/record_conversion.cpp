#include "convert/record_conversion.h"

#include <cmath>

#include "convert/knet_file.h"
#include "convert/record_window.h"
#include "convert/record_writer.h"
#include "convert/resampling.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

std::string seconds(double s) {
  // Hundredths of a second, the record's resolution at 100 Hz.
  return number_text(std::round(s * 100) / 100) + " s";
}

std::string too_long(std::size_t n) {
  const double rate = kRecordRateHz;
  return "the record is " + seconds(static_cast<double>(n) / rate) + " long, " +
         std::to_string(n) + " samples at 100 Hz, and smproc " +
         "takes at most " + std::to_string(kMostSamples) + " (" +
         seconds(static_cast<double>(kMostSamples) / rate) +
         "); convert a part of it with --window START DURATION (seconds from "
         "its first sample) or --fit (the " +
         seconds(static_cast<double>(kMostSamples) / rate) +
         " holding the most Arias intensity)";
}

// The longest record smconvert resamples or cuts a window from: 2^23
// samples at 100 Hz (23.3 hours, 64 MiB a component). Longer records are
// refused before any memory is taken for them.
constexpr std::size_t kMostWorkingSamples = std::size_t{1} << 23;

// Checks that every sample is a finite number after `step`; otherwise
// *err names the component, its file, the sample and the step.
bool check_finite(const std::array<Channel, 3>& c, std::string_view step,
                  std::string* err) {
  for (std::size_t k = 0; k < c.size(); ++k) {
    const std::vector<double>& x = c[k].gal;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::isfinite(x[i])) continue;
      *err = std::string(component_name(static_cast<Component>(k))) +
             " (from " + c[k].source + "): sample " + std::to_string(i + 1) +
             " is " + number_text(x[i]) + " gal after " + std::string(step) +
             ", not a finite number; the record cannot be converted";
      return false;
    }
  }
  return true;
}

std::string too_long_to_work_on(std::size_t n) {
  return "the record would be " + std::to_string(n) +
         " samples at 100 Hz, more than the " +
         std::to_string(kMostWorkingSamples) + " (" +
         seconds(static_cast<double>(kMostWorkingSamples) / kRecordRateHz) +
         ") smconvert resamples or cuts a window from";
}

}  // namespace

bool convert_channels(std::vector<Channel> channels,
                      const ConvertOptions& options, ConvertedRecord* out,
                      std::string* err) {
  // Rates from 1 to 100000 samples per second are records; anything else
  // is a header misread or mistyped.
  constexpr double kShortest = 1e-5, kLongest = 1.0;
  for (const Channel& ch : channels) {
    if (!(ch.interval >= kShortest && ch.interval <= kLongest)) {
      *err = "expected a sampling interval from " + number_text(kShortest) +
             " to " + number_text(kLongest) + " s, found " +
             number_text(ch.interval) + " s";
      return false;
    }
  }
  std::array<Channel, 3> c;
  if (!map_components(std::move(channels), options.mapping, &c, err)) {
    return false;
  }
  out->station = station_label(c[0]);
  out->start = c[0].start;
  const double interval = c[0].interval;
  out->source_rate = 1.0 / interval;
  std::vector<std::string> notes;
  if (!check_finite(c, "conversion to gal", err)) return false;

  // The length at 100 Hz is known before resampling: a record too long is
  // refused before memory is taken for it.
  const std::size_t at_rate =
      resampled_count(c[0].gal.size(), out->source_rate, kRecordRateHz);
  if (!options.window && !options.fit && at_rate > kMostSamples) {
    *err = too_long(at_rate);
    return false;
  }
  if (at_rate > kMostWorkingSamples) {
    *err = too_long_to_work_on(at_rate);
    return false;
  }

  if (!is_at_rate(interval, kRecordRateHz)) {
    for (Channel& ch : c) {
      std::vector<double> resampled;
      if (!resample(ch.gal, out->source_rate, kRecordRateHz, &resampled, err)) {
        return false;
      }
      ch.gal = std::move(resampled);
      ch.interval = 1.0 / kRecordRateHz;
    }
    notes.push_back("resampled from " + number_text(out->source_rate) +
                    "Hz to 100Hz (linear phase, no time shift)");
    if (!check_finite(c, "resampling", err)) return false;
  }
  const std::size_t n = c[0].gal.size();
  std::optional<SampleWindow> window;
  if (options.window) {
    SampleWindow w;
    if (!window_of(options.window->start, options.window->duration,
                   kRecordRateHz, n, &w, err)) {
      return false;
    }
    window = w;
    notes.push_back(
        "window " + seconds(static_cast<double>(w.first) / kRecordRateHz) +
        " to " +
        seconds(static_cast<double>(w.first + w.count - 1) / kRecordRateHz) +
        " of the record (--window)");
  } else if (options.fit && n > kMostSamples) {
    window = fit_window({&c[0].gal, &c[1].gal, &c[2].gal}, kRecordRateHz);
    notes.push_back(
        "window " +
        seconds(static_cast<double>(window->first) / kRecordRateHz) + " to " +
        seconds(static_cast<double>(window->first + window->count - 1) /
                kRecordRateHz) +
        " of the record, the most Arias intensity (--fit)");
  } else if (n > kMostSamples) {
    *err = too_long(n);
    return false;
  }
  if (window) {
    for (Channel& ch : c) {
      ch.gal = std::vector<double>(
          ch.gal.begin() + static_cast<std::ptrdiff_t>(window->first),
          ch.gal.begin() +
              static_cast<std::ptrdiff_t>(window->first + window->count));
    }
  }
  if (options.baseline.kind != BaselineKind::kNone) {
    for (Channel& ch : c) {
      remove_baseline(options.baseline, ch.interval, &ch.gal);
    }
    notes.push_back(baseline_note(options.baseline));
    if (!check_finite(c, "removing the baseline", err)) return false;
  }
  out->samples = c[0].gal.size();
  out->notes = notes;
  for (std::size_t k = 0; k < 3; ++k) {
    c[k].notes.insert(c[k].notes.end(), notes.begin(), notes.end());
    out->texts[k] = format_record_text(c[k], static_cast<Component>(k));
  }
  return true;
}

}  // namespace smproc::tools
