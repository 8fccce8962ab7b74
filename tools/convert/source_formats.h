// The formats smconvert reads, in one table: for each, the name --format
// takes, the name messages use, how its content is told apart from the
// others', and its reader. A new format is one more row.
#ifndef SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_
#define SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_

#include <optional>
#include <span>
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

// The start of a file as detection looks at it: its bytes and its first
// lines (at most kDetectLines).
struct FormatSample {
  std::string_view bytes;
  std::vector<std::string_view> lines;
};
inline constexpr std::size_t kDetectLines = 80;

// What a reader may need beyond the file: the StationXML documents given
// with it (miniSEED) and the unit the user states (--unit) for a file whose
// own unit cannot be known.
struct ReadContext {
  std::span<const StationXml> metadata;
  std::string unit;  // "" when not stated
};

struct FormatSpec {
  SourceFormat format;
  std::string_view option;  // the --format name: "knet"
  std::string_view title;   // for messages: "K-NET/KiK-net ASCII"
  // Detection tries the lower ranks first: 0 binary and XML layouts, 1 the
  // text formats whose lines name their maker, 2 those told by their first
  // lines, 3 the generic accelerogram title, 4 a line further down.
  int detect_rank;
  bool (*detect)(const FormatSample& sample);
  // Appends the file's channels to *out; false with *err set otherwise.
  // Nothing for StationXML, which holds no samples.
  bool (*read)(std::string_view name, std::string_view bytes,
               const ReadContext& context, std::vector<Channel>* out,
               std::string* err);
};

// Every format, in the order --help lists them.
std::span<const FormatSpec> source_formats();

// The row of a format.
const FormatSpec& format_spec(SourceFormat f);

// The format a --format name names, in any case ("KNET", "Cosmos").
std::optional<SourceFormat> format_from_option(std::string_view option);

// Every --format name, separated by ", ".
std::string format_options();

// The format the bytes of a file are in; nothing when none fits.
std::optional<SourceFormat> detect_format(std::string_view bytes);

// Reads one record file (not a StationXML file) of the given format into
// channels (appended to *out). miniSEED takes its sensitivity and azimuths
// from `context.metadata`. K-NET/KiK-net files give one channel each, at
// any rate.
bool read_source(std::string_view name, std::string_view bytes,
                 SourceFormat format, const ReadContext& context,
                 std::vector<Channel>* out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SOURCE_FORMATS_H_
