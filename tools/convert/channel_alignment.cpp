/*
 * Cuts channels whose stated starts differ down to the span they all share. align_channel_starts
 * takes only the channels that state a start and stops early when every start is the same.
 * Otherwise sample_offsets turns each start into a whole number of samples after the first timed
 * channel. The latest offset then sets the common start, and each channel is cut to that start and
 * to the shortest length left. Channels without a start are not touched.
 */
#include "convert/channel_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/utc_time.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// "START (FILE CHANNEL) and START (FILE CHANNEL)".
std::string two_starts(const Channel& a, const Channel& b) {
  return a.start + " (" + a.source + " " + a.name + ") and " + b.start + " (" +
         b.source + " " + b.name + ")";
}

std::string refusal(const Channel& a, const Channel& b) {
  return "expected channels that start at the same time, found " +
         two_starts(a, b);
}

std::string samples_text(std::size_t n, double interval) {
  return std::to_string(n) + " samples (" +
         number_text(static_cast<double>(n) * interval) + " s)";
}

// The samples from channel `first`'s start to each channel's start, or
// nothing (with *err set) when one is not a whole number of them.
std::optional<std::vector<std::int64_t>> sample_offsets(
    const std::vector<Channel*>& timed, std::string* err) {
  // Precondition: timed is not empty. align_channel_starts calls this only when the starts differ,
  // which needs at least two timed channels.
  const Channel& first = *timed[0];
  std::vector<std::int64_t> offsets;
  for (const Channel* c : timed) {
    const std::optional<double> s = seconds_between(first.start, c->start);
    // A channel is also refused when its interval differs, because every offset is counted in the
    // first channel's interval.
    if (!s || c->interval != first.interval) {
      *err = refusal(first, *c);
      return std::nullopt;
    }
    // For example, 0.05 s apart at a 0.01 s interval is 5 samples. 0.055 s would be 5.5, which is
    // 0.5 from whole and is refused.
    const double samples = *s / first.interval;
    const double whole = std::round(samples);
    if (std::abs(samples - whole) > kStartTolerance) {
      // Microseconds: more would be the noise of the subtraction.
      *err = refusal(first, *c) + ", " +
             number_text(std::round(*s * 1e6) / 1e6) +
             " s apart: not a whole number of the " +
             number_text(first.interval) + " s sampling interval";
      return std::nullopt;
    }
    // An offset is negative when the channel starts before the first one.
    offsets.push_back(static_cast<std::int64_t>(whole));
  }
  return offsets;
}

}  // namespace

bool align_channel_starts(std::vector<Channel>* channels, std::string* err) {
  std::vector<Channel*> timed;
  for (Channel& c : *channels) {
    if (!c.start.empty()) timed.push_back(&c);
  }
  const bool same = std::all_of(timed.begin(), timed.end(), [&](Channel* c) {
    return c->start == timed[0]->start;
  });
  // An empty timed list also returns here, because all_of is true on an empty range.
  if (same) return true;
  const std::optional<std::vector<std::int64_t>> offsets =
      sample_offsets(timed, err);
  if (!offsets) return false;
  // The latest start becomes the common start: no channel has samples before it that all the
  // others share.
  const auto latest = std::max_element(offsets->begin(), offsets->end());
  const Channel& starter =
      *timed[static_cast<std::size_t>(latest - offsets->begin())];
  // Samples each channel has before the common start, and the span left.
  std::vector<std::size_t> before;
  std::size_t common = SIZE_MAX;
  for (std::size_t i = 0; i < timed.size(); ++i) {
    // before[i] is zero or more, since latest is the maximum. For example, offsets {0, 3} drop 3
    // samples from the first channel and none from the second.
    before.push_back(static_cast<std::size_t>(*latest - (*offsets)[i]));
    const std::size_t n = timed[i]->gal.size();
    // A channel with no more samples than it must drop counts as 0, which makes the common span
    // empty.
    common = std::min(common, n > before[i] ? n - before[i] : 0);
  }
  if (common == 0) {
    *err = "expected channels that cover a common span of time, found " +
           two_starts(*timed[0], starter) + " with no sample time in common";
    return false;
  }
  const std::string start = starter.start;
  const std::optional<std::string> start_utc = starter.start_utc;
  const double interval = starter.interval;
  const RecordChange change{
      "window", "channels cut to the span they all cover: from " + start +
                    ", " + std::to_string(common) + " samples at " +
                    number_text(1.0 / interval) + " Hz"};
  for (std::size_t i = 0; i < timed.size(); ++i) {
    Channel& c = *timed[i];
    // after is what is left beyond the common span once the leading samples are dropped.
    const std::size_t after = c.gal.size() - before[i] - common;
    // A channel that needs no cut gets no note or change, but the last loop still gives it the
    // common start.
    if (before[i] == 0 && after == 0) continue;
    // The tail is erased first, so that before[i] + common still counts from the original first
    // sample.
    c.gal.erase(c.gal.begin() + static_cast<std::ptrdiff_t>(before[i] + common),
                c.gal.end());
    c.gal.erase(c.gal.begin(),
                c.gal.begin() + static_cast<std::ptrdiff_t>(before[i]));
    c.notes.push_back("cut to the span all channels cover: " +
                      samples_text(before[i], interval) +
                      " before its start and " + samples_text(after, interval) +
                      " after its end dropped");
    c.changes.push_back(change);
  }
  // Every timed channel takes the starter's start text and UTC value, even the channels that were
  // not cut.
  for (Channel* c : timed) {
    c->start = start;
    c->start_utc = start_utc;
  }
  return true;
}

}  // namespace smproc::tools
