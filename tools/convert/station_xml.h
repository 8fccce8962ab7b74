// What a StationXML file says about the channels of a station: for each
// channel epoch, its overall sensitivity (counts per unit of its input),
// the input unit, the azimuth and dip of the sensor, and where the station
// is and what it is called.
#ifndef SMPROC_TOOLS_CONVERT_STATION_XML_H_
#define SMPROC_TOOLS_CONVERT_STATION_XML_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

struct ChannelEpoch {
  std::string network, station, location, channel;
  std::string start, end;           // "2012-04-13T17:28:00"; end "" when open
  double sensitivity = 0;           // counts per input unit; its sign is the
                                    // polarity
  std::string input_unit;           // "M/S**2"
  std::optional<double> frequency;  // Hz at which the sensitivity holds
  std::optional<double> azimuth, dip;
  std::string site_name;  // the station's <Site><Name>: "China Lake"
  std::optional<double> latitude, longitude, elevation_m;  // the channel's,
                                                           // else the
                                                           // station's
  std::string source;  // "file:line" of the <Channel> element
};

struct StationXml {
  std::string name;  // the file, for messages
  std::vector<ChannelEpoch> channels;
};

// True when the text looks like a StationXML document.
bool looks_like_station_xml(std::string_view text);

// Parses the document. Returns false with *err set ("name:line: ...") when
// it is not well-formed XML or a channel lacks what is read from it.
bool parse_station_xml(std::string_view name, std::string_view text,
                       StationXml* out, std::string* err);

// The epoch of the channel NET.STA.LOC.CHA that holds the time `when`
// ("2019-07-06T03:19:23..."), searched in every document; nothing when none.
const ChannelEpoch* find_epoch(const std::vector<StationXml>& docs,
                               std::string_view network,
                               std::string_view station,
                               std::string_view location,
                               std::string_view channel, std::string_view when);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_STATION_XML_H_
