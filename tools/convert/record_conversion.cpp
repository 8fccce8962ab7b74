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
