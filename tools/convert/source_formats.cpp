/*
 * Keeps every source format in one table, which detection, --format names and reading all walk.
 * Each row pairs a predicate that looks only at a file's bytes and first lines with a reader that
 * appends the file's channels. detect_format tries the rows rank by rank, and in table order
 * within a rank, so the tests of rank 2 (GeoNet, SMC) run before DMG's bare accelerogram title at
 * rank 3. read_source finds the row and calls its reader. The plain wrapper lets readers that need
 * no ReadContext fill the same slot, and StationXML is detected but has no reader.
 */
#include "convert/source_formats.h"

#include <array>
#include <cctype>

#include "common/lines.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/knet_file.h"
#include "convert/mseed_file.h"
#include "convert/sac_file.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

using Reader = bool (*)(std::string_view, std::string_view,
                        std::vector<Channel>*, std::string*);

// A reader that needs nothing beyond the file.
template <Reader read>
bool plain(std::string_view name, std::string_view bytes, const ReadContext&,
           std::vector<Channel>* out, std::string* err) {
  // The context is dropped: these readers see only the name and the bytes.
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
  // Each K-NET/KiK-net file gives exactly one channel; its sensor comes from the header's
  // direction field.
  out->push_back(knet_channel(file, name, knet_sensor(file.header.direction)));
  return true;
}

bool read_mseed_channel(std::string_view name, std::string_view bytes,
                        const ReadContext& context, std::vector<Channel>* out,
                        std::string* err) {
  MseedTrace trace;
  Channel c;
  // mseed_channel takes a vector, so each call copies the context's StationXML documents into one.
  const std::vector<StationXml> metadata(context.metadata.begin(),
                                         context.metadata.end());
  // mseed_channel runs only when read_mseed filled the trace; err then holds the message of
  // whichever step failed.
  if (!read_mseed(name, bytes, &trace, err) ||
      !mseed_channel(name, trace, metadata, &c, err)) {
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

bool read_sac_channel(std::string_view name, std::string_view bytes,
                      const ReadContext& context, std::vector<Channel>* out,
                      std::string* err) {
  // context.unit is the unit given with --unit, or "" when none was given.
  return read_sac(name, bytes, context.unit, out, err);
}

bool read_smc_channel(std::string_view name, std::string_view bytes,
                      const ReadContext& context, std::vector<Channel>* out,
                      std::string* err) {
  return read_smc(name, bytes, context.unit, out, err);
}

// True only for a single digit 0-9 as the first word: "1 ..." passes, "12 ..." does not.
bool first_word_is_digit(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  return !w.empty() && w[0].size() == 1 && w[0][0] >= '0' && w[0][0] <= '9';
}

// An empty view for a file with no lines, so tests on the first line fail instead of indexing past
// the end.
std::string_view first_line(const FormatSample& s) {
  return s.lines.empty() ? std::string_view() : s.lines[0];
}

// Looks at every sampled line, up to kDetectLines of them, in any case.
bool any_line_starts(const FormatSample& s,
                     std::initializer_list<std::string_view> starts) {
  for (std::string_view line : s.lines) {
    for (std::string_view start : starts) {
      if (starts_with_nocase(line, start)) return true;
    }
  }
  return false;
}

// A line among the first `lines` that starts with (or, not `at_start`,
// holds) `text`, in any case.
bool marked(const FormatSample& s, std::string_view text, std::size_t lines,
            bool at_start) {
  // Stops at whichever is smaller, the sample's lines or `lines`.
  for (std::size_t i = 0; i < s.lines.size() && i < lines; ++i) {
    if (at_start ? starts_with_nocase(s.lines[i], text)
                 : find_nocase(s.lines[i], text) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool is_bhrc(const FormatSample& s) {
  return marked(s, "* VOL1DS FILE:", 1, true);
}
bool is_cwb(const FormatSample& s) {
  return marked(s, "#StationCode:", 30, true);
}
bool is_unam(const FormatSample& s) {
  return marked(s, "ARCHIVO ESTANDAR DE ACELERACION", 20, true);
}
bool is_renadic(const FormatSample& s) {
  // Unlike the others, RENADIC may appear anywhere within the first 13 lines, not just at a line's
  // start.
  return marked(s, "RENADIC", 13, false);
}
bool is_usc(const FormatSample& s) {
  // Any one of three markers: "DATA OF VOLUME I" within two lines, a "STATION USC#" line within
  // 15, or a first line that starts the corrected title.
  return marked(s, "DATA OF VOLUME I", 2, false) ||
         marked(s, "STATION USC#", 15, true) ||
         marked(s, "CORRECTED ACCELEROGRAM  II", 1, true);
}

// The binary formats are told from the whole bytes, not from the lines.
bool is_mseed(const FormatSample& s) { return looks_like_mseed(s.bytes); }
bool is_sac(const FormatSample& s) { return looks_like_sac(s.bytes); }

bool is_station_xml(const FormatSample& s) {
  return looks_like_station_xml(s.bytes);
}

bool is_knet(const FormatSample& s) {
  return starts_with_nocase(first_line(s), "Origin Time");
}

// Either the first line starts with PEER, or the fourth line, trimmed, starts with NPTS=.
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

// The accelerogram title plus a second line starting "Site ". At rank 2 this runs before DMG's
// rank-3 title test, which would also match.
bool is_geonet(const FormatSample& s) {
  return is_accelerogram(s) && s.lines.size() > 1 &&
         starts_with_nocase(s.lines[1], "Site ");
}

// The accelerogram title with a single-digit first word. This is also rank 2, ahead of DMG.
bool is_smc(const FormatSample& s) {
  return is_accelerogram(s) && first_word_is_digit(first_line(s));
}

// ESM's markers may be on any sampled line.
bool is_esm(const FormatSample& s) {
  return any_line_starts(s, {"HEADER_FORMAT: DYNA", "EVENT_NAME:"});
}

// AFAD and ESM are both rank 4, and AFAD's row comes first. The exclusion leaves a file with ESM's
// markers to the ESM row.
bool is_afad(const FormatSample& s) {
  return !is_esm(s) &&
         any_line_starts(
             s, {"STRONG GROUND MOTION RECORDS OF TURK", "NUMBER OF DATA"});
}

// The formats, in the order --help lists them.
constexpr std::array<FormatSpec, 16> kFormats = {{
    {SourceFormat::kKnet, "knet", "K-NET/KiK-net ASCII", 2, is_knet,
     read_knet_channel},
    {SourceFormat::kPeerAt2, "at2", "PEER NGA .AT2", 2, is_at2,
     plain<read_peer_at2>},
    {SourceFormat::kCosmos, "cosmos", "COSMOS", 2, is_cosmos,
     plain<read_cosmos>},
    {SourceFormat::kDmg, "dmg", "CSMIP/DMG", 3, is_accelerogram,
     plain<read_dmg>},
    {SourceFormat::kAfad, "afad", "AFAD ASCII", 4, is_afad, plain<read_afad>},
    {SourceFormat::kGeonet, "geonet", "GeoNet V1A/V2A", 2, is_geonet,
     plain<read_geonet>},
    {SourceFormat::kSmc, "smc", "USGS SMC", 2, is_smc, read_smc_channel},
    {SourceFormat::kEsm, "esm", "ESM ASCII", 4, is_esm, plain<read_esm>},
    {SourceFormat::kMseed, "mseed", "miniSEED", 0, is_mseed,
     read_mseed_channel},
    {SourceFormat::kStationXml, "stationxml", "StationXML", 0, is_station_xml,
     nullptr},
    {SourceFormat::kCwb, "cwb", "CWB (Taiwan) ASCII", 1, is_cwb,
     plain<read_cwb>},
    {SourceFormat::kUnam, "unam", "UNAM/CICESE ASA", 1, is_unam,
     plain<read_unam>},
    {SourceFormat::kRenadic, "renadic", "RENADIC (Chile)", 1, is_renadic,
     plain<read_renadic>},
    {SourceFormat::kBhrc, "bhrc", "BHRC (Iran) VOL1DS", 1, is_bhrc,
     plain<read_bhrc>},
    {SourceFormat::kUsc, "usc", "USC Volume I/II", 1, is_usc, plain<read_usc>},
    {SourceFormat::kSac, "sac", "SAC binary", 0, is_sac, read_sac_channel},
}};
// Ranks run from 0 to 4; a row given rank 5 or more would never be detected.
constexpr int kDetectRanks = 5;

}  // namespace

// A view over the static table, valid for the whole run.
std::span<const FormatSpec> source_formats() { return kFormats; }

// A linear search. Each of the 16 SourceFormat values has a row, so the fallback after the loop is
// not reached for them.
const FormatSpec& format_spec(SourceFormat f) {
  for (const FormatSpec& spec : kFormats) {
    if (spec.format == f) return spec;
  }
  return kFormats[0];  // every SourceFormat has a row
}

// Case-insensitive match on the option name: "KNET" gives kKnet; an unknown name gives nullopt.
std::optional<SourceFormat> format_from_option(std::string_view option) {
  for (const FormatSpec& spec : kFormats) {
    if (equal_ignoring_case(spec.option, option)) return spec.format;
  }
  return std::nullopt;
}

// In table order: "knet, at2, cosmos, ...".
std::string format_options() {
  std::string s;
  for (const FormatSpec& spec : kFormats) {
    if (!s.empty()) s += ", ";
    s += spec.option;
  }
  return s;
}

std::optional<SourceFormat> detect_format(std::string_view bytes) {
  // Only the first 16384 bytes are split into lines, while the sample keeps all the bytes for the
  // binary tests; lines past kDetectLines are dropped.
  FormatSample sample{bytes, split_lines(bytes.substr(0, 16384))};
  if (sample.lines.size() > kDetectLines) sample.lines.resize(kDetectLines);
  // Rank-major: every rank-0 row is tried before any rank-1 row, and so on.
  for (int rank = 0; rank < kDetectRanks; ++rank) {
    for (const FormatSpec& spec : kFormats) {
      if (spec.detect_rank == rank && spec.detect(sample)) return spec.format;
    }
  }
  return std::nullopt;
}

bool read_source(std::string_view name, std::string_view bytes,
                 SourceFormat format, const ReadContext& context,
                 std::vector<Channel>* out, std::string* err) {
  const FormatSpec& spec = format_spec(format);
  // Only the StationXML row has no reader, so giving a StationXML file here is an error naming its
  // title.
  if (spec.read == nullptr) {
    *err = std::string(name) + ": a " + std::string(spec.title) +
           " file holds no samples";
    return false;
  }
  return spec.read(name, bytes, context, out, err);
}

}  // namespace smproc::tools
