/*
 * Judges a record in one pass of a Judgement that fills a RecordQuality in a fixed order: the
 * windows and magnitude floor, the signal-to-noise band, the corners, and then the checks, each
 * appending flag notes. The notes are then stably sorted by flag, so qa() can join the distinct
 * names by skipping neighbours; flag_name and flag_from_name map flags to and from their file
 * names.
 */
#include "quality/record_quality.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "quality/clipping.h"
#include "quality/edge_peak.h"
#include "quality/filtered_motion.h"
#include "quality/magnitude_floor.h"
#include "quality/tail_check.h"
#include "quality/zero_crossings.h"

namespace smproc::quality {
namespace {

// flag_name indexes this array by a Flag's value and flag_from_name casts a position back to a
// Flag, so position i must name Flag value i.
constexpr std::array<std::string_view, 7> kFlagNames = {
    "clipped", "no-pre-event-noise", "low-snr",  "few-zero-crossings",
    "tail",    "too-short",          "edge-peak"};

std::string fixed(double x, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x,
                               std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Example: 1393 samples at 0.01 s read "13.93 s".
std::string seconds(std::size_t samples, double dt) {
  return fixed(static_cast<double>(samples) * dt, 2) + " s";
}

std::string hz(double f) { return fixed(f, 3) + " Hz"; }

std::string name_of(std::size_t c) {
  return std::string(metrics::kComponentNames[c]);
}

// A component of all zeros counts as absent, and the per-component checks skip it.
bool is_present(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return x != 0; });
}

class Judgement {
 public:
  // Keeps references only, so the record, event, settings and result must outlive run().
  Judgement(const metrics::ThreeComponents& record, const EventContext& event,
            const QualitySettings& settings, RecordQuality* out)
      : record_(record), event_(event), settings_(settings), out_(*out) {}

  void run() {
    out_.dt = record_.dt;
    out_.samples = record_.values[0].size();
    for (std::size_t c = 0; c < 3; ++c) {
      out_.present[c] = is_present(record_.values[c]);
    }
    if (event_.magnitude) {
      out_.floor_hz = magnitude_floor_hz(*event_.magnitude, settings_);
    }
    // The order matters: the windows' onset sets the noise length find_band reads, the band feeds
    // place(), and the corners placed there are what check_filtered filters with.
    out_.windows = find_windows(record_, event_, settings_);
    find_band();
    place();
    check_clipping();
    check_noise();
    check_band();
    check_zero_crossings();
    check_filtered();
    check_length();
    // Stable, so notes of one flag keep the component order they were added in.
    std::stable_sort(
        out_.flags.begin(), out_.flags.end(),
        [](const FlagNote& a, const FlagNote& b) { return a.flag < b.flag; });
  }

 private:
  void flag(Flag f, std::string why) {
    out_.flags.push_back({f, std::move(why)});
  }

  // All samples before the onset are the noise: an onset at 1393 with dt = 0.01 s gives 13.93 s.
  double noise_seconds() const {
    return static_cast<double>(out_.windows.onset) * record_.dt;
  }

  // The components whose ratio sets the shared band.
  std::vector<std::size_t> band_components() const {
    std::vector<std::size_t> out;
    // Components 0 and 1 when present; component 2 only when neither of them is.
    for (std::size_t c : {0, 1}) {
      if (out_.present[c]) out.push_back(c);
    }
    if (out.empty() && out_.present[2]) out.push_back(2);
    return out;
  }

  void find_band() {
    // Too short a noise window leaves the spectra and bands empty; check_band then flags low-snr.
    if (noise_seconds() < settings_.min_noise_seconds) return;
    out_.spectra = smoothed_window_spectra(record_, out_.windows, settings_);
    const WindowSpectra& s = out_.spectra;
    if (s.frequencies.empty()) return;
    std::array<std::vector<double>, 3> ratio;
    for (std::size_t c = 0; c < 3; ++c) {
      ratio[c] = snr_ratio(s.signal[c], s.noise[c]);
      // Per-component bands are kept only for present components.
      if (out_.present[c]) {
        out_.component_bands[c] =
            usable_band(s.frequencies, ratio[c], settings_.snr_threshold);
      }
    }
    const std::vector<std::size_t> used = band_components();
    if (used.empty()) return;
    std::vector<double> shared = ratio[used[0]];
    // The shared ratio starts from the first used component's and is combined through lower_ratio
    // with each one in turn, the first included.
    for (std::size_t c : used) shared = lower_ratio(shared, ratio[c]);
    out_.band = usable_band(s.frequencies, shared, settings_.snr_threshold);
  }

  void place() {
    const double top = low_pass_top_hz(record_.dt, settings_);
    // Without a measured band the low edge is the magnitude floor, or fallback_low_hz when the
    // magnitude is unknown, and the top is the low-pass limit.
    Band band{out_.floor_hz.value_or(settings_.fallback_low_hz), top};
    if (out_.band) band = *out_.band;
    out_.corners = place_corners(band, out_.floor_hz, record_.dt, settings_);
  }

  void check_clipping() {
    for (std::size_t c = 0; c < 3; ++c) {
      if (!out_.present[c]) continue;
      const auto run = find_clipping(record_.values[c], settings_);
      if (!run) continue;
      flag(Flag::kClipped, name_of(c) + ": " + std::to_string(run->length) +
                               " equal samples of " + fixed(run->value, 4) +
                               " from " + seconds(run->first, record_.dt));
    }
  }

  void check_noise() {
    if (noise_seconds() >= settings_.min_noise_seconds) return;
    flag(Flag::kNoPreEventNoise,
         "onset at " + seconds(out_.windows.onset, record_.dt) +
             ", less than " + fixed(settings_.min_noise_seconds, 1) +
             " s of noise before it");
  }

  void check_band() {
    // A record without a noise window therefore carries no-pre-event-noise and low-snr together.
    if (noise_seconds() < settings_.min_noise_seconds) {
      flag(Flag::kLowSnr, "no noise window to measure the ratio against");
      return;
    }
    const std::string threshold = fixed(settings_.snr_threshold, 1);
    if (!out_.band) {
      flag(Flag::kLowSnr, "the ratio never reaches " + threshold);
      return;
    }
    const Band b = *out_.band;
    // Example: a band of 0.5 to 1.8 Hz fails the factor 4, since 1.8 < 2.0.
    if (b.high < settings_.min_band_ratio * b.low) {
      flag(Flag::kLowSnr, "usable band " + hz(b.low) + " to " + hz(b.high) +
                              " is narrower than a factor " +
                              fixed(settings_.min_band_ratio, 1));
      return;
    }
    if (!out_.floor_hz) return;
    // With a magnitude, the band must also cover the range from the floor up to 5 Hz or the
    // low-pass top, whichever is lower; a band starting at 0.2 Hz fails a floor of 0.17 Hz.
    const double top = std::min(settings_.required_band_top_hz,
                                low_pass_top_hz(record_.dt, settings_));
    if (b.low > *out_.floor_hz || b.high < top) {
      flag(Flag::kLowSnr, "usable band " + hz(b.low) + " to " + hz(b.high) +
                              " does not hold " + hz(*out_.floor_hz) + " to " +
                              hz(top));
    }
  }

  void check_zero_crossings() {
    for (std::size_t c = 0; c < 3; ++c) {
      if (!out_.present[c]) continue;
      const double rate = zero_crossing_rate(record_.values[c], record_.dt);
      if (rate >= settings_.min_zero_crossings_per_s) continue;
      flag(Flag::kFewZeroCrossings,
           name_of(c) + ": " + fixed(rate, 3) + " zero crossings per second");
    }
  }

  void check_filtered() {
    // 1 s at dt = 0.01 s is 100 samples at each end.
    const auto edge = static_cast<std::size_t>(
        std::llround(settings_.edge_seconds / record_.dt));
    for (std::size_t c = 0; c < 3; ++c) {
      if (!out_.present[c]) continue;
      // Filtered with the corners place() set, as the processing run would filter it.
      const FilteredMotion m =
          filter_motion(record_.values[c], record_.dt, out_.corners);
      const TailRatios t = tail_ratios(m, record_.dt, settings_);
      if (has_tail(t, settings_)) {
        flag(Flag::kTail, name_of(c) + ": last " +
                              fixed(settings_.tail_seconds, 1) + " s reach " +
                              fixed(t.velocity, 2) + " of the peak velocity, " +
                              fixed(t.displacement, 2) +
                              " of the peak displacement");
      }
      const std::array<std::pair<const std::vector<double>*, const char*>, 3>
          traces = {{{&m.acceleration, "acceleration"},
                     {&m.velocity, "velocity"},
                     {&m.displacement, "displacement"}}};
      for (const auto& [trace, what] : traces) {
        // Each trace whose peak lies in an edge adds its own note, so one component can add up to
        // three.
        if (!peak_at_edge(*trace, edge)) continue;
        flag(Flag::kEdgePeak, name_of(c) + ": peak " + what + " at " +
                                  seconds(peak_sample(*trace), record_.dt));
      }
    }
  }

  void check_length() {
    const double duration = static_cast<double>(out_.samples) * record_.dt;
    if (duration < settings_.min_record_seconds) {
      flag(Flag::kTooShort, fixed(duration, 2) + " s long");
      // A too-short record skips the end-shaking check below.
      return;
    }
    // 5 s at dt = 0.01 s makes the last 500 samples the compared end.
    const auto end = static_cast<std::size_t>(
        std::llround(settings_.tail_seconds / record_.dt));
    for (std::size_t c = 0; c < 3; ++c) {
      if (!out_.present[c]) continue;
      const double ratio = tail_ratio(record_.values[c], end);
      if (ratio <= settings_.end_shaking_ratio) continue;
      flag(Flag::kTooShort, name_of(c) + ": the last " +
                                fixed(settings_.tail_seconds, 1) +
                                " s still reach " + fixed(ratio, 2) +
                                " of the peak acceleration");
    }
  }

  const metrics::ThreeComponents& record_;
  const EventContext& event_;
  const QualitySettings& settings_;
  RecordQuality& out_;
};

}  // namespace

std::string_view flag_name(Flag flag) {
  return kFlagNames[static_cast<std::size_t>(flag)];
}

std::optional<Flag> flag_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kFlagNames.size(); ++i) {
    if (kFlagNames[i] == name) return static_cast<Flag>(i);
  }
  return std::nullopt;
}

bool RecordQuality::has(Flag flag) const {
  return std::any_of(flags.begin(), flags.end(),
                     [flag](const FlagNote& n) { return n.flag == flag; });
}

// Skips a flag equal to the previous one, which removes every repeat only because run() sorted the
// notes; clipped on NS and EW plus tail gives "clipped;tail".
std::string RecordQuality::qa() const {
  std::string out;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (i > 0 && flags[i].flag == flags[i - 1].flag) continue;
    if (!out.empty()) out += ';';
    out += flag_name(flags[i].flag);
  }
  return out;
}

RecordQuality assess_record(const metrics::ThreeComponents& record,
                            const EventContext& event,
                            const QualitySettings& settings) {
  RecordQuality out;
  Judgement(record, event, settings, &out).run();
  return out;
}

}  // namespace smproc::quality
