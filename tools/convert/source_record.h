// One channel of a strong-motion record as a reader finds it in a network's
// file: who recorded it, when, which way it points, at what interval, and
// its samples already in gal (cm/s^2).
#ifndef SMPROC_TOOLS_CONVERT_SOURCE_RECORD_H_
#define SMPROC_TOOLS_CONVERT_SOURCE_RECORD_H_

#include <optional>
#include <string>
#include <vector>

#include "common/record_description.h"

namespace smproc::tools {

// Standard gravity in gal: a value in g times this is a value in gal.
inline constexpr double kGravityGal = 980.665;

struct Channel {
  std::string source;   // the file it was read from (as named to the tool)
  int source_line = 0;  // the line of its first sample, for messages
  std::string format;   // "COSMOS V1", "GeoNet V2A", ...
  std::string network;  // "CI", "NZ", ...; may be empty
  std::string station;  // "CLC", "WTMC", "23837"
  std::string origin;   // the event as the file gives it: "2016-11-13
                        // 11:02:56 UT", an event id, or ""
  std::string start;    // the time of the first sample as written, or ""
  std::optional<std::string> start_utc;  // the same in UTC, ISO 8601
  std::string name;  // the channel as written: "360 deg", "HNN", "N28W"
  bool vertical = false;
  std::optional<double> azimuth;   // of a horizontal, degrees clockwise from
                                   // north, when known
  double interval = 0;             // seconds between samples
  std::string unit;                // the file's unit, as written: "g", "mm/s/s"
  double to_gal = 1;               // the factor that made gal of that unit
  std::string unit_note;           // how the file's values became gal, when
                                   // the unit alone does not say it
  bool state_channel = true;       // name the channel in the header (not
                                   // for K-NET, whose Dir. is the component)
  std::vector<double> gal;         // the samples in gal
  std::vector<std::string> notes;  // what was done to it on the way: the
                                   // header lines say so

  // What the file says of the station and the event beyond the labels
  // above, for the record description; what it does not say stays empty.
  std::string station_name;  // the whole name: "Brea Dam"
  std::string location;      // "surface", "borehole", "00"
  std::optional<double> latitude, longitude, elevation_m;
  EventDescription event;             // origin in UTC, magnitude, hypocentre
  std::optional<double> dip;          // degrees down from horizontal
  std::string processing_level;       // "V1", "uncorrected", ...
  std::string agency_filter;          // the agency's band-pass, as stated
  std::size_t original_samples = 0;   // as read, before any change
  std::vector<RecordChange> changes;  // what was done to the samples
  bool missing = false;  // zeros standing for a channel the source lacks

  // The peak acceleration the file's own header states, in gal, and half a
  // unit of its last printed digit (in gal): the data's peak must lie within
  // that of it. `peak_unsigned` when the header gives only |peak|.
  std::optional<double> stated_peak;
  double stated_peak_tolerance = 0;
  bool peak_unsigned = false;
};

// "N.STA" or "STA" when the network is not known.
std::string station_label(const Channel& c);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SOURCE_RECORD_H_
