#include "convert/source_formats.h"

#include <array>

#include "common/lines.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/knet_file.h"
#include "convert/mseed_file.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

struct FormatName {
  SourceFormat format;
  std::string_view option;
};

constexpr std::array<FormatName, 10> kNames = {{
    {SourceFormat::kKnet, "knet"},
    {SourceFormat::kPeerAt2, "at2"},
    {SourceFormat::kCosmos, "cosmos"},
    {SourceFormat::kDmg, "dmg"},
    {SourceFormat::kAfad, "afad"},
    {SourceFormat::kGeonet, "geonet"},
    {SourceFormat::kSmc, "smc"},
    {SourceFormat::kEsm, "esm"},
    {SourceFormat::kMseed, "mseed"},
    {SourceFormat::kStationXml, "stationxml"},
}};

// One K-NET/KiK-net component file as a channel in gal.
bool read_knet_channel(std::string_view name, std::string_view text,
                       std::vector<Channel>* out, std::string* err) {
  KnetFile file;
  if (!parse_knet_file(name, text, KnetReadOptions{true}, &file, err)) {
    return false;
  }
  out->push_back(knet_channel(file, name, knet_sensor(file.header.direction)));
  return true;
}

bool first_word_is_digit(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  return !w.empty() && w[0].size() == 1 && w[0][0] >= '0' && w[0][0] <= '9';
}

}  // namespace

std::string_view format_option(SourceFormat f) {
  for (const FormatName& n : kNames) {
    if (n.format == f) return n.option;
  }
  return "";
}

std::optional<SourceFormat> format_from_option(std::string_view option) {
  for (const FormatName& n : kNames) {
    if (n.option == option) return n.format;
  }
  return std::nullopt;
}

std::string format_options() {
  std::string s;
  for (const FormatName& n : kNames) {
    if (!s.empty()) s += ", ";
    s += n.option;
  }
  return s;
}

std::optional<SourceFormat> detect_format(std::string_view bytes) {
  if (looks_like_mseed(bytes)) return SourceFormat::kMseed;
  if (looks_like_station_xml(bytes)) return SourceFormat::kStationXml;
  const std::vector<std::string_view> lines =
      split_lines(bytes.substr(0, 16384));
  if (lines.empty()) return std::nullopt;
  const std::string_view first = lines[0];
  if (starts_with_nocase(first, "Origin Time")) return SourceFormat::kKnet;
  if (starts_with_nocase(first, "PEER") ||
      (lines.size() > 3 && starts_with_nocase(trim(lines[3]), "NPTS="))) {
    return SourceFormat::kPeerAt2;
  }
  if (find_nocase(first, "(Format v") != std::string_view::npos) {
    return SourceFormat::kCosmos;
  }
  if (find_nocase(first, "accelerogram") != std::string_view::npos) {
    if (lines.size() > 1 && starts_with_nocase(lines[1], "Site ")) {
      return SourceFormat::kGeonet;
    }
    if (first_word_is_digit(first)) return SourceFormat::kSmc;
    return SourceFormat::kDmg;
  }
  for (std::size_t i = 0; i < lines.size() && i < 80; ++i) {
    if (starts_with_nocase(lines[i], "HEADER_FORMAT: DYNA") ||
        starts_with_nocase(lines[i], "EVENT_NAME:")) {
      return SourceFormat::kEsm;
    }
    if (starts_with_nocase(lines[i], "STRONG GROUND MOTION RECORDS OF TURK") ||
        starts_with_nocase(lines[i], "NUMBER OF DATA")) {
      return SourceFormat::kAfad;
    }
  }
  return std::nullopt;
}

bool read_source(std::string_view name, std::string_view bytes,
                 SourceFormat format, const std::vector<StationXml>& metadata,
                 std::vector<Channel>* out, std::string* err) {
  switch (format) {
    case SourceFormat::kKnet:
      return read_knet_channel(name, bytes, out, err);
    case SourceFormat::kPeerAt2:
      return read_peer_at2(name, bytes, out, err);
    case SourceFormat::kCosmos:
      return read_cosmos(name, bytes, out, err);
    case SourceFormat::kDmg:
      return read_dmg(name, bytes, out, err);
    case SourceFormat::kAfad:
      return read_afad(name, bytes, out, err);
    case SourceFormat::kGeonet:
      return read_geonet(name, bytes, out, err);
    case SourceFormat::kSmc:
      return read_smc(name, bytes, out, err);
    case SourceFormat::kEsm:
      return read_esm(name, bytes, out, err);
    case SourceFormat::kMseed: {
      MseedTrace trace;
      Channel c;
      if (!read_mseed(name, bytes, &trace, err) ||
          !mseed_channel(name, trace, metadata, &c, err)) {
        return false;
      }
      out->push_back(std::move(c));
      return true;
    }
    case SourceFormat::kStationXml:
      break;
  }
  *err = std::string(name) + ": a StationXML file holds no samples";
  return false;
}

}  // namespace smproc::tools
