// The checks that a reader's channel says what its file states.
#include "tools/support/stated_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace smproc::testing {
namespace {

// The reader must report a value exactly when the file states one, meaning stated differs from
// kNotStated; only then are the two compared within the tolerance, and `what` labels the failure.
void expect_number(const std::optional<double>& value, double stated,
                   double tolerance, const char* what) {
  EXPECT_EQ(value.has_value(), stated != kNotStated) << what;
  if (value && stated != kNotStated) {
    EXPECT_NEAR(*value, stated, tolerance) << what;
  }
}

}  // namespace

void expect_stated(const tools::Channel& channel,
                   const StatedDescription& stated, double tolerance) {
  // Network, station and location are null when the test did not read them, and then they go
  // unchecked.
  if (stated.network) {
    EXPECT_EQ(channel.network, stated.network);
  }
  if (stated.station) {
    EXPECT_EQ(channel.station, stated.station);
  }
  if (stated.location) {
    EXPECT_EQ(channel.location, stated.location);
  }
  EXPECT_EQ(channel.station_name, stated.name);
  expect_number(channel.latitude, stated.latitude, tolerance, "latitude");
  expect_number(channel.longitude, stated.longitude, tolerance, "longitude");
  expect_number(channel.elevation_m, stated.elevation, tolerance, "elevation");
  // An absent optional text compares as "", the text a test writes for what the file does not
  // state.
  EXPECT_EQ(channel.start_utc.value_or(""), stated.start_utc);
  EXPECT_EQ(channel.event.origin_time_utc.value_or(""), stated.origin_utc);
  expect_number(channel.event.magnitude, stated.magnitude, tolerance,
                "magnitude");
  EXPECT_EQ(channel.event.magnitude_type.value_or(""), stated.magnitude_type);
  expect_number(channel.event.latitude, stated.event_latitude, tolerance,
                "event latitude");
  expect_number(channel.event.longitude, stated.event_longitude, tolerance,
                "event longitude");
  expect_number(channel.event.depth_km, stated.depth_km, tolerance, "depth");
  EXPECT_EQ(channel.processing_level, stated.level);
  EXPECT_EQ(channel.agency_filter, stated.filter);
}

// Ties keep the earlier sample, since only a strictly larger size replaces it; an empty vector
// gives 0. Example: {3, -5, 5} gives -5.
double signed_peak(const std::vector<double>& samples) {
  double peak = 0;
  for (double v : samples) {
    if (std::abs(v) > std::abs(peak)) peak = v;
  }
  return peak;
}

void expect_stated_peak(const tools::Channel& channel) {
  if (!channel.stated_peak) return;
  const double data = signed_peak(channel.gal);
  const double stated = *channel.stated_peak;
  // The extra 1e-9 keeps a zero tolerance from failing on rounding; for an unsigned peak both
  // sides are compared by size.
  EXPECT_NEAR(channel.peak_unsigned ? std::abs(data) : data,
              channel.peak_unsigned ? std::abs(stated) : stated,
              channel.stated_peak_tolerance + 1e-9);
}

}  // namespace smproc::testing
