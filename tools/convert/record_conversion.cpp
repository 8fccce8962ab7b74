#include "convert/record_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/utc_time.h"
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

// Checks that every sample of the three components (`x`, read from the
// channels `c`) is a finite number after `step`; otherwise *err names the
// component, its file, the sample and the step.
bool check_finite(const std::array<Channel, 3>& c,
                  const std::array<const std::vector<double>*, 3>& x,
                  std::string_view step, std::string* err) {
  for (std::size_t k = 0; k < c.size(); ++k) {
    for (std::size_t i = 0; i < x[k]->size(); ++i) {
      const double v = (*x[k])[i];
      if (std::isfinite(v)) continue;
      *err = std::string(component_name(static_cast<Component>(k))) +
             " (from " + c[k].source + "): sample " + std::to_string(i + 1) +
             " is " + number_text(v) + " gal after " + std::string(step) +
             ", not a finite number; the record cannot be converted";
      return false;
    }
  }
  return true;
}

bool check_finite(const std::array<Channel, 3>& c, std::string_view step,
                  std::string* err) {
  return check_finite(c, {&c[0].gal, &c[1].gal, &c[2].gal}, step, err);
}

// Refuses, before any memory is taken for it, a record whose length at
// 100 Hz is more than smproc takes (without --window or --fit) or more
// than smconvert works on.
bool check_length(const std::array<Channel, 3>& c, double source_rate,
                  const ConvertOptions& options, std::string* err) {
  const std::size_t n =
      resampled_count(c[0].gal.size(), source_rate, kRecordRateHz);
  if (!options.window && !options.fit && n > kMostSamples) {
    *err = too_long(n);
    return false;
  }
  if (n > kMostWorkingSamples) {
    *err = "the record would be " + std::to_string(n) +
           " samples at 100 Hz, more than the " +
           std::to_string(kMostWorkingSamples) + " (" +
           seconds(static_cast<double>(kMostWorkingSamples) / kRecordRateHz) +
           ") smconvert resamples or cuts a window from";
    return false;
  }
  return true;
}

// Rates from 1 to 100000 samples per second are records; anything else is
// a header misread or mistyped.
bool check_intervals(const std::vector<Channel>& channels, std::string* err) {
  constexpr double kShortest = 1e-5, kLongest = 1.0;
  for (const Channel& ch : channels) {
    if (!(ch.interval >= kShortest && ch.interval <= kLongest)) {
      *err = "expected a sampling interval from " + number_text(kShortest) +
             " to " + number_text(kLongest) + " s, found " +
             number_text(ch.interval) + " s";
      return false;
    }
  }
  return true;
}

// Resamples the components at the source's `rate`, `full`, to the record
// files' rate into the channels.
bool resample_components(const std::array<std::vector<double>, 3>& full,
                         double rate, std::array<Channel, 3>* c,
                         std::string* err) {
  for (std::size_t k = 0; k < c->size(); ++k) {
    Channel& ch = (*c)[k];
    if (!resample(full[k], rate, kRecordRateHz, &ch.gal, err)) return false;
    ch.interval = 1.0 / kRecordRateHz;
  }
  return true;
}

std::string window_note(const SampleWindow& w, const char* why) {
  return "window " + seconds(static_cast<double>(w.first) / kRecordRateHz) +
         " to " +
         seconds(static_cast<double>(w.first + w.count - 1) / kRecordRateHz) +
         " of the record" + why;
}

// The window of `n` samples at 100 Hz that --window or --fit asks for, with
// its note; none when the whole record fits.
bool choose_window(const ConvertOptions& options,
                   const std::array<Channel, 3>& c,
                   std::optional<SampleWindow>* window, std::string* note,
                   std::string* err) {
  const std::size_t n = c[0].gal.size();
  if (options.window) {
    SampleWindow w;
    if (!window_of(options.window->start, options.window->duration,
                   kRecordRateHz, n, &w, err)) {
      return false;
    }
    *window = w;
    *note = window_note(w, " (--window)");
  } else if (options.fit && n > kMostSamples) {
    *window = fit_window({&c[0].gal, &c[1].gal, &c[2].gal}, kRecordRateHz);
    *note = window_note(**window, ", the most Arias intensity (--fit)");
  } else if (n > kMostSamples) {
    *err = too_long(n);
    return false;
  }
  return true;
}

void cut(std::vector<double>* x, std::size_t first, std::size_t count) {
  first = std::min(first, x->size());
  count = std::min(count, x->size() - first);
  x->erase(x->begin() + static_cast<std::ptrdiff_t>(first + count), x->end());
  x->erase(x->begin(), x->begin() + static_cast<std::ptrdiff_t>(first));
}

// The same stretch of time at the source's rate.
SampleWindow at_rate(const SampleWindow& w, double rate) {
  const double ratio = rate / kRecordRateHz;
  const auto first = static_cast<std::size_t>(
      std::llround(static_cast<double>(w.first) * ratio));
  const auto last = static_cast<std::size_t>(
      std::llround(static_cast<double>(w.first + w.count - 1) * ratio));
  return {first, last - first + 1};
}

double peak(const std::vector<double>& x) {
  double p = 0;
  for (double v : x) {
    if (std::abs(v) > std::abs(p)) p = v;
  }
  return p;
}

void add_change(std::vector<RecordChange>* changes, RecordChange change) {
  for (const RecordChange& c : *changes) {
    if (c.step == change.step && c.detail == change.detail) return;
  }
  changes->push_back(std::move(change));
}

std::optional<std::string> text_or_null(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

// What the channels say of station and event, the first channel that says
// an item giving it.
void describe_station_and_event(const std::array<Channel, 3>& c,
                                RecordDescription* d) {
  const Channel& first = c[0];
  d->network = text_or_null(first.network);
  d->station.code = first.station;
  d->station.name = text_or_null(first.station_name);
  d->station.location = text_or_null(first.location);
  d->station.latitude = first.latitude;
  d->station.longitude = first.longitude;
  d->station.elevation_m = first.elevation_m;
  d->event = first.event;
  for (const Channel& ch : c) {
    EventDescription& e = d->event;
    const EventDescription& o = ch.event;
    if (!e.origin_time_utc) e.origin_time_utc = o.origin_time_utc;
    if (!e.magnitude) {
      e.magnitude = o.magnitude;
      e.magnitude_type = o.magnitude_type;
    }
    if (!e.latitude || !e.longitude) {
      e.latitude = o.latitude;
      e.longitude = o.longitude;
    }
    if (!e.depth_km) e.depth_km = o.depth_km;
    if (!d->station.latitude || !d->station.longitude) {
      d->station.latitude = ch.latitude;
      d->station.longitude = ch.longitude;
    }
    if (!d->station.name) d->station.name = text_or_null(ch.station_name);
  }
  if (d->event.latitude && d->event.longitude && d->station.latitude &&
      d->station.longitude) {
    d->epicentral_distance_km =
        epicentral_distance_km(*d->event.latitude, *d->event.longitude,
                               *d->station.latitude, *d->station.longitude);
  }
}

ComponentDescription describe_component(const Channel& ch, Component k,
                                        double source_rate) {
  ComponentDescription d;
  d.component = std::string(component_name(k));
  d.source_channel = ch.name;
  d.azimuth_deg = ch.vertical ? std::nullopt : ch.azimuth;
  d.dip_deg = ch.dip;
  if (ch.vertical && !d.dip_deg) d.dip_deg = -90.0;
  d.source_unit = ch.unit;
  // The channel's own interval is the record files' by now, after any
  // resampling: the source's rate is passed in.
  d.original_rate_hz = source_rate;
  d.original_samples = ch.original_samples;
  d.processing_level = text_or_null(ch.processing_level);
  d.agency_filter = text_or_null(ch.agency_filter);
  d.stated_peak_gal = ch.stated_peak;
  d.missing = ch.missing;
  return d;
}

std::string unit_change(const Channel& ch) {
  if (!ch.unit_note.empty()) return ch.unit_note;
  return ch.unit + " x " + number_text(ch.to_gal) + " = gal";
}

// How the source's units became gal: one change when the three components
// share it, else one for each component that needed one.
void add_unit_changes(const std::array<Channel, 3>& c,
                      std::vector<RecordChange>* changes) {
  const auto converted = [](const Channel& ch) {
    return ch.to_gal != 1 || !ch.unit_note.empty();
  };
  const std::string first = unit_change(c[0]);
  if (converted(c[0]) && unit_change(c[1]) == first &&
      unit_change(c[2]) == first) {
    add_change(changes, {"units", first});
    return;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    if (!converted(c[k])) continue;
    add_change(
        changes,
        {"units", std::string(component_name(static_cast<Component>(k))) +
                      ": " + unit_change(c[k])});
  }
}

RecordDescription describe(const std::array<Channel, 3>& c,
                           const std::vector<RecordChange>& steps,
                           double source_rate, std::size_t full_rate_samples,
                           double start_offset) {
  RecordDescription d;
  describe_station_and_event(c, &d);
  if (c[0].start_utc) {
    d.record_start_utc = add_seconds(*c[0].start_utc, start_offset);
  }
  std::set<std::string> files;
  d.source_format = c[0].format;
  for (std::size_t k = 0; k < 3; ++k) {
    const Channel& ch = c[k];
    d.components.push_back(
        describe_component(ch, static_cast<Component>(k), source_rate));
    const std::string file =
        std::filesystem::path(ch.source).filename().string();
    if (!ch.source.empty() && files.insert(file).second) {
      d.source_files.push_back(file);
    }
  }
  add_unit_changes(c, &d.changes);
  for (const Channel& ch : c) {
    for (const RecordChange& change : ch.changes)
      add_change(&d.changes, change);
  }
  for (const RecordChange& change : steps) add_change(&d.changes, change);
  d.record_files.samples = c[0].gal.size();
  FullRateDescription full;
  full.rate_hz = source_rate;
  full.samples = full_rate_samples;
  d.full_rate = full;
  return d;
}

// A record on its way from the source's channels to the record files: the
// three components at 100 Hz, the same at the source's rate (the full-rate
// copy), and what was done to them.
struct Conversion {
  std::array<Channel, 3> c;
  std::array<std::vector<double>, 3> full;
  double source_rate = 0;
  double start_offset = 0;  // s from the source's first sample to the window
  std::vector<std::string> notes;   // for the header lines
  std::vector<RecordChange> steps;  // for the description
};

// NS, EW and UD from the channels, checked.
bool map_record(std::vector<Channel> channels, const ConvertOptions& options,
                Conversion* r, std::string* err) {
  if (!check_intervals(channels, err)) return false;
  for (Channel& ch : channels) {
    if (ch.original_samples == 0) ch.original_samples = ch.gal.size();
  }
  if (!map_components(std::move(channels), options.mapping, &r->c, err)) {
    return false;
  }
  r->source_rate = 1.0 / r->c[0].interval;
  if (!check_finite(r->c, "conversion to gal", err) ||
      !check_length(r->c, r->source_rate, options, err)) {
    return false;
  }
  return true;
}

// The full-rate copy, and the components at 100 Hz: the copy takes the
// samples over when they are resampled from it, else it is a copy.
bool resample_step(const ConvertOptions&, Conversion* r, std::string* err) {
  const bool at_rate = is_at_rate(r->c[0].interval, kRecordRateHz);
  for (std::size_t k = 0; k < 3; ++k) {
    r->full[k] = at_rate ? r->c[k].gal : std::move(r->c[k].gal);
  }
  if (at_rate) return true;
  if (!resample_components(r->full, r->source_rate, &r->c, err)) return false;
  r->notes.push_back("resampled from " + number_text(r->source_rate) +
                     "Hz to 100Hz (linear phase, no time shift)");
  r->steps.push_back({"resample", r->notes.back()});
  return check_finite(r->c, "resampling", err);
}

// --window, --fit, or a record that fits as it is; the same stretch is cut
// from the full-rate copy.
bool window_step(const ConvertOptions& options, Conversion* r,
                 std::string* err) {
  std::optional<SampleWindow> window;
  std::string window_text;
  if (!choose_window(options, r->c, &window, &window_text, err)) return false;
  if (!window) return true;
  for (Channel& ch : r->c) cut(&ch.gal, window->first, window->count);
  const SampleWindow w = at_rate(*window, r->source_rate);
  for (std::vector<double>& x : r->full) cut(&x, w.first, w.count);
  r->start_offset = static_cast<double>(window->first) / kRecordRateHz;
  r->notes.push_back(window_text);
  r->steps.push_back({options.fit ? "fit" : "window", window_text});
  return true;
}

bool baseline_step(const ConvertOptions& options, Conversion* r,
                   std::string* err) {
  if (options.baseline.kind == BaselineKind::kNone) return true;
  for (std::size_t k = 0; k < 3; ++k) {
    remove_baseline(options.baseline, r->c[k].interval, &r->c[k].gal);
    remove_baseline(options.baseline, 1.0 / r->source_rate, &r->full[k]);
  }
  r->notes.push_back(baseline_note(options.baseline));
  r->steps.push_back({"baseline", r->notes.back()});
  const std::array<Channel, 3>& c = r->c;
  return check_finite(c, "removing the baseline", err) &&
         check_finite(c, {&r->full[0], &r->full[1], &r->full[2]},
                      "removing the baseline at the source's rate", err);
}

// The changes made to a mapped record, in this order.
using Step = bool (*)(const ConvertOptions&, Conversion*, std::string*);
constexpr std::array<Step, 3> kSteps = {resample_step, window_step,
                                        baseline_step};

// The record files' texts, the description and the full-rate samples.
void finish(Conversion* r, ConvertedRecord* out) {
  std::array<Channel, 3>& c = r->c;
  out->station = station_label(c[0]);
  out->start = c[0].start;
  out->source_rate = r->source_rate;
  out->samples = c[0].gal.size();
  out->notes = r->notes;
  out->description =
      describe(c, r->steps, r->source_rate, r->full[0].size(), r->start_offset);
  out->full_rate = std::move(r->full);
  for (std::size_t k = 0; k < 3; ++k) {
    out->stated_peak[k] = c[k].stated_peak;
    out->converted_peak[k] = peak(c[k].gal);
    c[k].notes.insert(c[k].notes.end(), r->notes.begin(), r->notes.end());
    out->texts[k] = format_record_text(c[k], static_cast<Component>(k));
  }
}

}  // namespace

bool convert_channels(std::vector<Channel> channels,
                      const ConvertOptions& options, ConvertedRecord* out,
                      std::string* err) {
  Conversion r;
  if (!map_record(std::move(channels), options, &r, err)) return false;
  for (const Step step : kSteps) {
    if (!step(options, &r, err)) return false;
  }
  finish(&r, out);
  return true;
}

}  // namespace smproc::tools
