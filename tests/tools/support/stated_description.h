// What a network's file states of its station, event and processing, as a
// test reads it by eye from the file's text, and the one check that a
// reader's channel says the same; the check that the data hold the peak the
// file's header states.
#ifndef SMPROC_TESTS_TOOLS_SUPPORT_STATED_DESCRIPTION_H_
#define SMPROC_TESTS_TOOLS_SUPPORT_STATED_DESCRIPTION_H_

#include <vector>

#include "convert/source_record.h"

namespace smproc::testing {

// A number the file does not state: the reader must leave it unknown.
inline constexpr double kNotStated = 1e300;

// Text the file does not state is "", numbers it does not state are
// kNotStated. The network, the station code and its location are checked
// only where given (not every test reads them by eye).
struct StatedDescription {
  const char* name;
  double latitude, longitude, elevation;
  const char* start_utc;
  const char* origin_utc;
  double magnitude;
  const char* magnitude_type;
  double event_latitude, event_longitude, depth_km;
  const char* level;
  const char* filter;
  const char* network = nullptr;
  const char* station = nullptr;
  const char* location = nullptr;
};

// Expects `channel` to say what `stated` says, numbers within `tolerance`.
void expect_stated(const tools::Channel& channel,
                   const StatedDescription& stated, double tolerance);

// The sample of largest size, with its sign.
double signed_peak(const std::vector<double>& samples);

// Expects the channel's data to hold the peak its header states, to the
// header's last printed digit (by size where the header gives no sign);
// nothing when the header states none.
void expect_stated_peak(const tools::Channel& channel);

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_TOOLS_SUPPORT_STATED_DESCRIPTION_H_
