// Reader of one component file in the ASCII layout of the Japanese national
// strong-motion networks K-NET and KiK-net: 17 header lines, each a label in
// the first 18 columns and its value after it, then the integer counts of
// the accelerometer, eight to a line:
//
//   Origin Time       2018/01/24 19:51:00
//   Lat.              41.0
//   ...
//   Record Time       2018/01/24 19:51:40
//   Sampling Freq(Hz) 100Hz
//   Duration Time(s)  114
//   Dir.              N-S
//   Scale Factor      7845(gal)/8223790
//   Max. Acc. (gal)   32.196
//   Last Correction   2018/01/24 19:51:40
//   Memo.
//      -5798    -5809    -5806    -5810    -5817    -5809    -5791    -5784
//
// Acceleration in gal is count * 7845 / 8223790, the two numbers of the
// scale factor. K-NET files name their direction N-S, E-W or U-D; KiK-net
// files number it, 1 to 3 for the borehole sensor and 4 to 6 for the surface
// sensor (NS, EW, UD in that order).
#ifndef SMPROC_TOOLS_CONVERT_KNET_FILE_H_
#define SMPROC_TOOLS_CONVERT_KNET_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

enum class Component { kNS = 0, kEW = 1, kUD = 2 };

// "NS", "EW" or "UD".
std::string_view component_name(Component c);

// The sampling rate smproc assumes (its interval is 0.01 s).
inline constexpr int kSmprocRateHz = 100;

// Number of header lines before the counts.
inline constexpr int kHeaderLines = 17;

struct KnetHeader {
  std::string origin_time;   // origin time of the event, "2018/01/24 19:51:00"
  std::string magnitude;     // as written, "6.2"
  std::string station_code;  // "AOM006"
  std::string record_time;   // time of the first sample, "2018/01/24 19:51:40"
  int sampling_hz = 0;       // samples per second, from "100Hz"
  std::string direction;     // as written: "N-S", or "1".."6"
  std::string scale_text;    // as written: "7845(gal)/8223790"
  double scale_numerator = 0;    // gal, the 7845 of the scale factor
  double scale_denominator = 0;  // counts, the 8223790 of the scale factor
  double event_latitude = 0, event_longitude = 0, depth_km = 0;
  double station_latitude = 0, station_longitude = 0, station_height_m = 0;
  double duration_s = 0;   // Duration Time(s)
  double max_acc_gal = 0;  // Max. Acc. (gal), |peak| after the offset
};

struct KnetFile {
  KnetHeader header;
  std::vector<std::int64_t> counts;  // the samples as recorded
};

struct KnetReadOptions {
  bool allow_any_rate = false;  // accept a sampling rate other than 100 Hz
};

// Parses the whole text of one component file. `name` only labels the
// messages. Returns false with *err set to "name:line: ..." (what was
// expected and what was found) for a header line that is missing or
// malformed, a sampling rate other than 100 Hz (unless the options allow
// it), a count that is not an integer, a file without counts, or counts
// other than the Duration Time times the rate (a file cut short or run on;
// a last line cut within a count).
bool parse_knet_file(std::string_view name, std::string_view text,
                     const KnetReadOptions& options, KnetFile* out,
                     std::string* err);

// The component a Dir. value names: N-S, E-W, U-D, or the KiK-net channel
// numbers 1..6. Nothing for any other value.
std::optional<Component> direction_component(std::string_view direction);

// Acceleration in gal of one count: (count * numerator) / denominator,
// evaluated in double precision in that order.
double count_to_gal(std::int64_t count, const KnetHeader& header);

// The sensor a Dir. names: "" for K-NET's N-S, E-W, U-D, "1" for the
// KiK-net borehole sensor (1 to 3), "2" for its surface sensor (4 to 6).
std::string knet_sensor(std::string_view direction);

// The network and sensor as the record files name them: "K-NET",
// "KiK-net borehole sensor", "KiK-net surface sensor".
std::string knet_network_text(std::string_view sensor);

// The file as a channel in gal, read from `source` (a path).
Channel knet_channel(const KnetFile& file, std::string_view source,
                     std::string_view sensor);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_KNET_FILE_H_
