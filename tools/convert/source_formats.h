// The formats smconvert reads, told apart by their content, and reading a
// file of any of them into channels.
#ifndef SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_
#define SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"
#include "convert/station_xml.h"

namespace smproc::tools {

enum class SourceFormat {
  kKnet,
  kPeerAt2,
  kCosmos,
  kDmg,
  kAfad,
  kGeonet,
  kSmc,
  kEsm,
  kMseed,
  kStationXml,
  kCwb,
  kUnam,
  kRenadic,
  kBhrc,
  kUsc,
  kSac,
};

// The name --format takes: knet, at2, cosmos, dmg, afad, geonet, smc, esm,
// mseed, stationxml, cwb, unam, renadic, bhrc, usc, sac. Case does not
// matter when reading one.
std::string_view format_option(SourceFormat f);
std::optional<SourceFormat> format_from_option(std::string_view option);

// Every --format name, separated by ", ".
std::string format_options();

// The format the bytes of a file are in; nothing when none fits.
std::optional<SourceFormat> detect_format(std::string_view bytes);

// Reads one record file (not a StationXML file) of the given format into
// channels (appended to *out). miniSEED takes its sensitivity and azimuths
// from `metadata`. K-NET/KiK-net files give one channel each, at any rate.
// `unit` is the unit the user states (--unit) for files that do not state
// theirs (SAC); empty when none was given.
bool read_source(std::string_view name, std::string_view bytes,
                 SourceFormat format, const std::vector<StationXml>& metadata,
                 std::vector<Channel>* out, std::string* err,
                 std::string_view unit = {});

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_
