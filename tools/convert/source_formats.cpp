#include "convert/source_formats.h"

#include <array>

#include "common/lines.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/knet_file.h"
#include "convert/mseed_file.h"
#include "convert/sac_file.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

struct FormatName {
  SourceFormat format;
  std::string_view option;
};

constexpr std::array<FormatName, 16> kNames = {{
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
    {SourceFormat::kCwb, "cwb"},
    {SourceFormat::kUnam, "unam"},
    {SourceFormat::kRenadic, "renadic"},
    {SourceFormat::kBhrc, "bhrc"},
    {SourceFormat::kUsc, "usc"},
    {SourceFormat::kSac, "sac"},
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

// The formats whose lines say who made them, looked for in the first lines:
// they come before the generic "accelerogram" title lines of DMG and SMC.
struct TextMark {
  SourceFormat format;
  std::string_view text;
  std::size_t lines;  // how many first lines to look in
  bool at_start;      // the line starts with the text (else holds it)
};

constexpr std::array<TextMark, 7> kMarks = {{
    {SourceFormat::kBhrc, "* VOL1DS FILE:", 1, true},
    {SourceFormat::kCwb, "#StationCode:", 30, true},
    {SourceFormat::kUnam, "ARCHIVO ESTANDAR DE ACELERACION", 20, true},
    {SourceFormat::kRenadic, "RENADIC", 13, false},
    {SourceFormat::kUsc, "DATA OF VOLUME I", 2, false},
    {SourceFormat::kUsc, "STATION USC#", 15, true},
    {SourceFormat::kUsc, "CORRECTED ACCELEROGRAM  II", 1, true},
}};

std::optional<SourceFormat> marked_format(
    const std::vector<std::string_view>& lines) {
  for (const TextMark& m : kMarks) {
    for (std::size_t i = 0; i < lines.size() && i < m.lines; ++i) {
      const bool found =
          m.at_start ? starts_with_nocase(lines[i], m.text)
                     : find_nocase(lines[i], m.text) != std::string_view::npos;
      if (found) return m.format;
    }
  }
  return std::nullopt;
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
    if (n.option.size() == option.size() &&
        starts_with_nocase(option, n.option)) {
      return n.format;
    }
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
  if (looks_like_sac(bytes)) return SourceFormat::kSac;
  const std::vector<std::string_view> lines =
      split_lines(bytes.substr(0, 16384));
  if (lines.empty()) return std::nullopt;
  if (const std::optional<SourceFormat> f = marked_format(lines)) return f;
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
                 std::vector<Channel>* out, std::string* err,
                 std::string_view unit) {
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
    case SourceFormat::kCwb:
      return read_cwb(name, bytes, out, err);
    case SourceFormat::kUnam:
      return read_unam(name, bytes, out, err);
    case SourceFormat::kRenadic:
      return read_renadic(name, bytes, out, err);
    case SourceFormat::kBhrc:
      return read_bhrc(name, bytes, out, err);
    case SourceFormat::kUsc:
      return read_usc(name, bytes, out, err);
    case SourceFormat::kSac:
      return read_sac(name, bytes, unit, out, err);
    case SourceFormat::kStationXml:
      break;
  }
  *err = std::string(name) + ": a StationXML file holds no samples";
  return false;
}

}  // namespace smproc::tools
