/*
 * Reads an FDSN StationXML document into one ChannelEpoch per <Channel> element found under the
 * Network and Station nesting, and looks up the epoch that covers a given time. parse_station_xml
 * walks Network, Station and Channel in document order. It copies codes and dates, and takes each
 * optional number through number_of, which gives nothing for an absent element or text that
 * parse_real rejects. line_of turns pugixml byte offsets into 1-based line numbers, used both for
 * error messages and for each epoch's source. find_epoch compares times as 19-character strings,
 * so epoch dates and the query must share the ISO layout.
 */
#include "convert/station_xml.h"

#include <algorithm>
#include <pugixml.hpp>

#include "common/lines.h"
#include "common/message_parts.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

std::size_t line_of(std::string_view text, std::ptrdiff_t offset) {
  if (offset < 0) return 1;
  const auto end = std::min(static_cast<std::size_t>(offset), text.size());
  return 1 + static_cast<std::size_t>(std::count(
                 text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end),
                 '\n'));
}

std::optional<double> number_of(const pugi::xml_node& node) {
  if (!node) return std::nullopt;
  return parse_real(node.child_value());
}

// The first 19 characters of an ISO time, "2012-04-13T17:28:00".
std::string seconds_of(std::string_view t) {
  // A shorter string is returned whole, so an absent endDate stays empty, which find_epoch treats
  // as an open end.
  return std::string(t.substr(0, 19));
}

}  // namespace

bool looks_like_station_xml(std::string_view text) {
  // Only the first 4096 characters are searched, so the root tag must appear that early, after any
  // declaration or comments.
  return text.substr(0, 4096).find("<FDSNStationXML") != std::string_view::npos;
}

bool parse_station_xml(std::string_view name, std::string_view text,
                       StationXml* out, std::string* err) {
  out->name = name;
  pugi::xml_document doc;
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!result) {
    *err = at(name, line_of(text, result.offset)) +
           "expected well-formed StationXML, found an error: " +
           result.description();
    return false;
  }
  const pugi::xml_node root = doc.child("FDSNStationXML");
  if (!root) {
    *err = at(name, 1) + "expected the root element <FDSNStationXML>";
    return false;
  }
  for (pugi::xml_node net : root.children("Network")) {
    for (pugi::xml_node sta : net.children("Station")) {
      for (pugi::xml_node cha : sta.children("Channel")) {
        ChannelEpoch e;
        e.network = net.attribute("code").value();
        e.station = sta.attribute("code").value();
        e.location = cha.attribute("locationCode").value();
        // "--" stands for an empty location code; clearing it lets a search with an empty location
        // match.
        if (e.location == "--") e.location.clear();
        e.channel = cha.attribute("code").value();
        e.start = seconds_of(cha.attribute("startDate").value());
        e.end = seconds_of(cha.attribute("endDate").value());
        e.azimuth = number_of(cha.child("Azimuth"));
        e.dip = number_of(cha.child("Dip"));
        e.site_name = trim(sta.child("Site").child_value("Name"));
        // The channel's own coordinate wins; the station's is used only when the channel lacks it
        // or its text does not parse.
        const auto place = [&](const char* what) {
          const std::optional<double> v = number_of(cha.child(what));
          return v ? v : number_of(sta.child(what));
        };
        e.latitude = place("Latitude");
        e.longitude = place("Longitude");
        e.elevation_m = place("Elevation");
        e.source = std::string(name) + ":" +
                   std::to_string(line_of(text, cha.offset_debug()));
        const pugi::xml_node sens =
            cha.child("Response").child("InstrumentSensitivity");
        const std::optional<double> value = number_of(sens.child("Value"));
        // A missing or zero value leaves sensitivity at its default of 0.
        if (value && *value != 0) e.sensitivity = *value;
        e.input_unit = sens.child("InputUnits").child_value("Name");
        e.frequency = number_of(sens.child("Frequency"));
        out->channels.push_back(std::move(e));
      }
    }
  }
  return true;
}

const ChannelEpoch* find_epoch(const std::vector<StationXml>& docs,
                               std::string_view network,
                               std::string_view station,
                               std::string_view location,
                               std::string_view channel,
                               std::string_view when) {
  const std::string t = seconds_of(when);
  for (const StationXml& doc : docs) {
    for (const ChannelEpoch& e : doc.channels) {
      // String comparison works because both sides are fixed-width ISO times: the start is
      // inclusive and the end exclusive. The first match, in document order and then channel
      // order, is returned.
      if (e.network == network && e.station == station &&
          e.location == location && e.channel == channel && e.start <= t &&
          (e.end.empty() || t < e.end)) {
        return &e;
      }
    }
  }
  return nullptr;
}

}  // namespace smproc::tools
