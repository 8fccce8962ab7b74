#include "convert/source_formats.h"

#include <array>
#include <cctype>

#include "common/lines.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/knet_file.h"
#include "convert/mseed_file.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

using Reader = bool (*)(std::string_view, std::string_view,
                        std::vector<Channel>*, std::string*);

// A reader that needs nothing beyond the file.
template <Reader read>
bool plain(std::string_view name, std::string_view bytes, const ReadContext&,
           std::vector<Channel>* out, std::string* err) {
  return read(name, bytes, out, err);
}

// One K-NET/KiK-net component file as a channel in gal.
bool read_knet_channel(std::string_view name, std::string_view text,
                       const ReadContext&, std::vector<Channel>* out,
                       std::string* err) {
  KnetFile file;
  if (!parse_knet_file(name, text, KnetReadOptions{true}, &file, err)) {
    return false;
  }
  out->push_back(knet_channel(file, name, knet_sensor(file.header.direction)));
  return true;
}

bool read_mseed_channel(std::string_view name, std::string_view bytes,
                        const ReadContext& context, std::vector<Channel>* out,
                        std::string* err) {
  MseedTrace trace;
  Channel c;
  const std::vector<StationXml> metadata(context.metadata.begin(),
                                         context.metadata.end());
  if (!read_mseed(name, bytes, &trace, err) ||
      !mseed_channel(name, trace, metadata, &c, err)) {
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

bool first_word_is_digit(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  return !w.empty() && w[0].size() == 1 && w[0][0] >= '0' && w[0][0] <= '9';
}

std::string_view first_line(const FormatSample& s) {
  return s.lines.empty() ? std::string_view() : s.lines[0];
}

bool any_line_starts(const FormatSample& s,
                     std::initializer_list<std::string_view> starts) {
  for (std::string_view line : s.lines) {
    for (std::string_view start : starts) {
      if (starts_with_nocase(line, start)) return true;
    }
  }
  return false;
}

bool is_mseed(const FormatSample& s) { return looks_like_mseed(s.bytes); }

bool is_station_xml(const FormatSample& s) {
  return looks_like_station_xml(s.bytes);
}

bool is_knet(const FormatSample& s) {
  return starts_with_nocase(first_line(s), "Origin Time");
}

bool is_at2(const FormatSample& s) {
  return starts_with_nocase(first_line(s), "PEER") ||
         (s.lines.size() > 3 && starts_with_nocase(trim(s.lines[3]), "NPTS="));
}

bool is_cosmos(const FormatSample& s) {
  return find_nocase(first_line(s), "(Format v") != std::string_view::npos;
}

bool is_accelerogram(const FormatSample& s) {
  return find_nocase(first_line(s), "accelerogram") != std::string_view::npos;
}

bool is_geonet(const FormatSample& s) {
  return is_accelerogram(s) && s.lines.size() > 1 &&
         starts_with_nocase(s.lines[1], "Site ");
}

bool is_smc(const FormatSample& s) {
  return is_accelerogram(s) && first_word_is_digit(first_line(s));
}

bool is_dmg(const FormatSample& s) {
  return is_accelerogram(s) && !is_geonet(s) && !is_smc(s);
}

bool is_esm(const FormatSample& s) {
  return any_line_starts(s, {"HEADER_FORMAT: DYNA", "EVENT_NAME:"});
}

bool is_afad(const FormatSample& s) {
  return !is_esm(s) &&
         any_line_starts(
             s, {"STRONG GROUND MOTION RECORDS OF TURK", "NUMBER OF DATA"});
}

// The formats, in the order --help lists them and detection tries them.
// Their tests do not overlap: a DMG file is an accelerogram that is neither
// GeoNet's nor SMC's.
constexpr std::array<FormatSpec, 10> kFormats = {{
    {SourceFormat::kKnet, "knet", "K-NET/KiK-net ASCII", is_knet,
     read_knet_channel},
    {SourceFormat::kPeerAt2, "at2", "PEER NGA .AT2", is_at2,
     plain<read_peer_at2>},
    {SourceFormat::kCosmos, "cosmos", "COSMOS", is_cosmos, plain<read_cosmos>},
    {SourceFormat::kDmg, "dmg", "CSMIP/DMG", is_dmg, plain<read_dmg>},
    {SourceFormat::kAfad, "afad", "AFAD ASCII", is_afad, plain<read_afad>},
    {SourceFormat::kGeonet, "geonet", "GeoNet V1A/V2A", is_geonet,
     plain<read_geonet>},
    {SourceFormat::kSmc, "smc", "USGS SMC", is_smc, plain<read_smc>},
    {SourceFormat::kEsm, "esm", "ESM ASCII", is_esm, plain<read_esm>},
    {SourceFormat::kMseed, "mseed", "miniSEED", is_mseed, read_mseed_channel},
    {SourceFormat::kStationXml, "stationxml", "StationXML", is_station_xml,
     nullptr},
}};

bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const FormatSpec> source_formats() { return kFormats; }

const FormatSpec& format_spec(SourceFormat f) {
  for (const FormatSpec& spec : kFormats) {
    if (spec.format == f) return spec;
  }
  return kFormats[0];  // every SourceFormat has a row
}

std::string_view format_option(SourceFormat f) { return format_spec(f).option; }

std::optional<SourceFormat> format_from_option(std::string_view option) {
  for (const FormatSpec& spec : kFormats) {
    if (same_nocase(spec.option, option)) return spec.format;
  }
  return std::nullopt;
}

std::string format_options() {
  std::string s;
  for (const FormatSpec& spec : kFormats) {
    if (!s.empty()) s += ", ";
    s += spec.option;
  }
  return s;
}

std::optional<SourceFormat> detect_format(std::string_view bytes) {
  FormatSample sample{bytes, split_lines(bytes.substr(0, 16384))};
  if (sample.lines.size() > kDetectLines) sample.lines.resize(kDetectLines);
  for (const FormatSpec& spec : kFormats) {
    if (spec.detect(sample)) return spec.format;
  }
  return std::nullopt;
}

bool read_source(std::string_view name, std::string_view bytes,
                 SourceFormat format, const ReadContext& context,
                 std::vector<Channel>* out, std::string* err) {
  const FormatSpec& spec = format_spec(format);
  if (spec.read == nullptr) {
    *err = std::string(name) + ": a " + std::string(spec.title) +
           " file holds no samples";
    return false;
  }
  return spec.read(name, bytes, context, out, err);
}

}  // namespace smproc::tools
