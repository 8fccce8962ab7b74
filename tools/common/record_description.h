// The description of a converted record: record.json beside the record
// files, written by smconvert and read by the other tools. It says whose
// record it is (network, station, location), of which event, what each
// component was in the source file, every change made on the way and where
// the full-rate copy lies. Schema "smproc-record/1"; a value not known is
// null.
//
// A folder without record.json (made by hand, or by an older smconvert)
// still has a description: the items its record files' header lines hold
// (see record_header_lines.h).
#ifndef SMPROC_TOOLS_COMMON_RECORD_DESCRIPTION_H_
#define SMPROC_TOOLS_COMMON_RECORD_DESCRIPTION_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

inline constexpr std::string_view kRecordDescriptionFile = "record.json";
inline constexpr std::string_view kRecordSchema = "smproc-record/1";

// The full-rate copy: the three components at the source's own rate, after
// unit conversion, rotation and window and before resampling.
inline constexpr std::string_view kFullRateFile = "full_rate.f64";
inline constexpr std::string_view kFullRateLayout =
    "float64 little-endian, NS then EW then UD, component-major";

// A record's own answer script, written beside its outputs when smbatch
// chooses the record's corners itself; it tells what the run made of it.
inline constexpr std::string_view kRecordAnswersFile = "answers.auto.txt";

struct StationDescription {
  std::string code;                     // "AOM006"; "" when not known
  std::optional<std::string> name;      // the whole name: "Brea Dam"
  std::optional<std::string> location;  // "surface", "borehole", "00"
  std::optional<double> latitude;       // degrees north
  std::optional<double> longitude;      // degrees east
  std::optional<double> elevation_m;
};

struct EventDescription {
  std::optional<std::string> origin_time_utc;  // "2018-01-24T10:51:00Z"
  std::optional<double> magnitude;
  std::optional<std::string> magnitude_type;  // "Mw", "ML", "Mj", ...
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> depth_km;
};

struct ComponentDescription {
  std::string component;       // "NS", "EW" or "UD"
  std::string source_channel;  // as the source names it: "HNN", "360 Deg"
  std::optional<double> azimuth_deg;  // clockwise from north
  std::optional<double> dip_deg;      // down from horizontal
  std::string unit = "gal";           // of the record files
  std::string source_unit;            // of the source file: "g", "counts"
  double original_rate_hz = 0;
  std::size_t original_samples = 0;
  std::optional<std::string> processing_level;  // "V1", "uncorrected", ...
  std::optional<std::string> agency_filter;     // the agency's band, as given
  std::optional<double> stated_peak_gal;        // the source header's peak
  bool missing = false;  // not in the source: zeros written on request
};

// One thing smconvert did to the samples. `step` is one of resample,
// window, fit, baseline, rotate, units, interpolate, zero-vertical,
// zero-horizontal.
struct RecordChange {
  std::string step;
  std::string detail;
};

struct RecordFilesDescription {
  double rate_hz = 100;
  std::size_t samples = 0;
  std::string quantity = "acceleration";
  std::string unit = "gal";
};

struct FullRateDescription {
  std::string file{kFullRateFile};
  double rate_hz = 0;
  std::size_t samples = 0;  // per component
  std::string unit = "gal";
  std::string layout{kFullRateLayout};
};

struct RecordDescription {
  std::optional<std::string> network;
  StationDescription station;
  EventDescription event;
  std::optional<double> epicentral_distance_km;
  std::optional<std::string> record_start_utc;
  std::vector<ComponentDescription> components;  // NS, EW, UD
  std::string source_format;                     // "K-NET", "COSMOS V2", ...
  std::vector<std::string> source_files;         // file names
  std::vector<RecordChange> changes;
  RecordFilesDescription record_files;
  std::optional<FullRateDescription> full_rate;

  // Not stored: the description came from the record files' header lines
  // because the folder has no record.json.
  bool from_header_lines = false;

  // "N.STA" ("STA" without a network; "" without a station), with the
  // location after a '.' when there is one: "JP.NGNH31.borehole".
  std::string station_label() const;
};

// The text of record.json (indented, ending in a newline).
std::string record_description_text(const RecordDescription& d);

// Reads the text of a record.json. Keys missing, null or of another type
// leave their items unknown. Fails with *err set when the text is not a
// JSON object or names another schema.
bool parse_record_description(std::string_view text, RecordDescription* d,
                              std::string* err);

// The description of the record in `folder`: its record.json, else what the
// header lines of its record files say (from_header_lines set). Fails with
// *err set ("FOLDER/record.json: reason") only when record.json is there
// but cannot be read or parsed; a folder with neither gives an empty
// description.
bool read_record_description(const std::filesystem::path& folder,
                             RecordDescription* d, std::string* err);

// Great-circle distance in km between two points (degrees) on a sphere of
// the Earth's mean radius, 6371.0 km (haversine). Within 0.5 % of the
// distance on the ellipsoid.
double epicentral_distance_km(double lat1, double lon1, double lat2,
                              double lon2);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_RECORD_DESCRIPTION_H_
