// miniSEED data records (through libmseed) made into channels in gal with
// the overall sensitivity and the azimuth of each channel from its
// StationXML.
#ifndef SMPROC_TOOLS_CONVERT_MSEED_FILE_H_
#define SMPROC_TOOLS_CONVERT_MSEED_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"
#include "convert/station_xml.h"

namespace smproc::tools {

// One continuous trace of one channel, as recorded.
struct MseedTrace {
  std::string network, station, location, channel;
  std::string start;  // "2019-07-06T03:19:23.038300"
  double rate = 0;    // samples per second
  char quality = 0;   // the data quality indicator: 'D', 'R', 'Q' or 'M'
  std::vector<double> counts;
};

// True when the bytes start like a miniSEED data record.
bool looks_like_mseed(std::string_view bytes);

// Reads every record of the file. One channel per file, without gaps or
// overlaps: anything else is an error naming the record ("name: record 3:
// ...").
bool read_mseed(std::string_view name, std::string_view bytes, MseedTrace* out,
                std::string* err);

// The trace in gal: counts / sensitivity, in the sensitivity's input unit
// (an acceleration), with the azimuth and dip of the channel's epoch.
// Fails, naming the file, when no StationXML epoch covers the trace.
bool mseed_channel(std::string_view name, const MseedTrace& trace,
                   const std::vector<StationXml>& metadata, Channel* out,
                   std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_MSEED_FILE_H_
