/*
 * Converts a record description to and from record.json text, using nlohmann's ordered_json so
 * keys are written in the order built here. Writing maps each struct to a JSON object, with
 * unknown optionals as null. Reading is lenient: read_item and member skip any key that is missing
 * or of the wrong type, leaving the struct's default. When a folder has no readable record.json,
 * from_header_lines builds a description from the two header lines of each record file instead.
 * The file also holds the haversine distance between two points.
 */
#include "common/record_description.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/record_header_lines.h"
#include "common/utc_time.h"
#include "layout/record_files.h"

namespace smproc::tools {
namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& v) {
  // An empty optional becomes JSON null rather than being left out, so every key is always
  // present.
  return v ? Json(*v) : Json(nullptr);
}

// A value read from an object: missing keys, nulls and values of another
// type leave the item as it is.
void read_item(const Json& o, const char* key, std::string* v) {
  if (const auto it = o.find(key); it != o.end() && it->is_string()) {
    *v = it->get<std::string>();
  }
}
void read_item(const Json& o, const char* key, std::optional<std::string>* v) {
  if (const auto it = o.find(key); it != o.end() && it->is_string()) {
    *v = it->get<std::string>();
  }
}
void read_item(const Json& o, const char* key, double* v) {
  if (const auto it = o.find(key); it != o.end() && it->is_number()) {
    *v = it->get<double>();
  }
}
void read_item(const Json& o, const char* key, std::optional<double>* v) {
  if (const auto it = o.find(key); it != o.end() && it->is_number()) {
    *v = it->get<double>();
  }
}
void read_item(const Json& o, const char* key, std::size_t* v) {
  // Only an unsigned integer is taken. A negative count, or one written as 100.0, leaves the
  // default.
  if (const auto it = o.find(key); it != o.end() && it->is_number_unsigned()) {
    *v = it->get<std::size_t>();
  }
}
void read_item(const Json& o, const char* key, bool* v) {
  if (const auto it = o.find(key); it != o.end() && it->is_boolean()) {
    *v = it->get<bool>();
  }
}

// The object under `key`, or an empty one.
const Json& member(const Json& o, const char* key) {
  // Static, so the reference returned for a missing or non-object key stays valid after the call.
  static const Json kEmpty = Json::object();
  const auto it = o.find(key);
  return it != o.end() && it->is_object() ? *it : kEmpty;
}

Json station_json(const StationDescription& s) {
  return {{"code", s.code},
          {"name", or_null(s.name)},
          {"location", or_null(s.location)},
          {"latitude", or_null(s.latitude)},
          {"longitude", or_null(s.longitude)},
          {"elevation_m", or_null(s.elevation_m)}};
}

Json event_json(const EventDescription& e) {
  return {{"origin_time_utc", or_null(e.origin_time_utc)},
          {"magnitude", or_null(e.magnitude)},
          {"magnitude_type", or_null(e.magnitude_type)},
          {"latitude", or_null(e.latitude)},
          {"longitude", or_null(e.longitude)},
          {"depth_km", or_null(e.depth_km)}};
}

Json component_json(const ComponentDescription& c) {
  return {{"component", c.component},
          {"source_channel", c.source_channel},
          {"azimuth_deg", or_null(c.azimuth_deg)},
          {"dip_deg", or_null(c.dip_deg)},
          {"unit", c.unit},
          {"source_unit", c.source_unit},
          {"original_rate_hz", c.original_rate_hz},
          {"original_samples", c.original_samples},
          {"processing_level", or_null(c.processing_level)},
          {"agency_filter", or_null(c.agency_filter)},
          {"stated_peak_gal", or_null(c.stated_peak_gal)},
          {"missing", c.missing}};
}

void read_station(const Json& o, StationDescription* s) {
  read_item(o, "code", &s->code);
  read_item(o, "name", &s->name);
  read_item(o, "location", &s->location);
  read_item(o, "latitude", &s->latitude);
  read_item(o, "longitude", &s->longitude);
  read_item(o, "elevation_m", &s->elevation_m);
}

void read_event(const Json& o, EventDescription* e) {
  read_item(o, "origin_time_utc", &e->origin_time_utc);
  read_item(o, "magnitude", &e->magnitude);
  read_item(o, "magnitude_type", &e->magnitude_type);
  read_item(o, "latitude", &e->latitude);
  read_item(o, "longitude", &e->longitude);
  read_item(o, "depth_km", &e->depth_km);
}

ComponentDescription read_component(const Json& o) {
  ComponentDescription c;
  read_item(o, "component", &c.component);
  read_item(o, "source_channel", &c.source_channel);
  read_item(o, "azimuth_deg", &c.azimuth_deg);
  read_item(o, "dip_deg", &c.dip_deg);
  read_item(o, "unit", &c.unit);
  read_item(o, "source_unit", &c.source_unit);
  read_item(o, "original_rate_hz", &c.original_rate_hz);
  read_item(o, "original_samples", &c.original_samples);
  read_item(o, "processing_level", &c.processing_level);
  read_item(o, "agency_filter", &c.agency_filter);
  read_item(o, "stated_peak_gal", &c.stated_peak_gal);
  read_item(o, "missing", &c.missing);
  return c;
}

template <typename F>
void for_each_object(const Json& o, const char* key, F f) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return;
  for (const Json& item : *it) {
    // Array items that are not objects are skipped, so one bad entry does not drop the rest.
    if (item.is_object()) f(item);
  }
}

// "M6.2" → 6.2 and "M"; "Mw7.0" → 7.0 and "Mw".
void read_magnitude(const std::string& word, EventDescription* e) {
  // The type is everything before the first digit. For "Mw7.0", digits = 2, stod reads "7.0" with
  // used = 3, and 2 + 3 equals the size of 5.
  const std::size_t digits = word.find_first_of("0123456789");
  if (digits == std::string::npos) return;
  try {
    std::size_t used = 0;
    const double v = std::stod(word.substr(digits), &used);
    // Trailing text such as "M6.2a" makes the word be ignored. stod's out-of-range and
    // invalid-argument exceptions are caught below with the same effect.
    if (digits + used != word.size() || !std::isfinite(v)) return;
    e->magnitude = v;
    e->magnitude_type = word.substr(0, digits);
  } catch (const std::exception&) {
  }
}

// What the header lines of the folder's record files say, the first file
// that states an item giving it.
RecordDescription from_header_lines(const std::filesystem::path& folder) {
  RecordDescription d;
  d.from_header_lines = true;
  HeaderLineItems all;
  for (std::string_view name : kRecordFileNames) {
    std::ifstream in(folder / name, std::ios::binary);
    std::string line1, line2;
    // A record file that is missing or empty gives no first line and is passed over.
    if (!std::getline(in, line1)) continue;
    std::getline(in, line2);
    const HeaderLineItems items = parse_header_lines(line1, line2);
    for (auto [from, to] : {std::pair{&items.station, &all.station},
                            std::pair{&items.quantity, &all.quantity},
                            std::pair{&items.origin, &all.origin},
                            std::pair{&items.magnitude, &all.magnitude}}) {
      // Each item keeps the value of the first file that states it. Later files only fill in what
      // is still empty.
      if (to->empty()) *to = *from;
    }
    // The unit is read from the parentheses after the quantity word, so it is taken only from a
    // file that names a quantity.
    if (all.unit.empty() && !items.quantity.empty()) all.unit = items.unit;
  }
  // "NZ.WTMC": a network before the code.
  const std::size_t dot = all.station.find('.');
  // Only the first dot splits: "A.B.C" gives network "A" and code "B.C". Without a dot the network
  // stays unknown.
  if (dot != std::string::npos) {
    d.network = all.station.substr(0, dot);
    d.station.code = all.station.substr(dot + 1);
  } else {
    d.station.code = all.station;
  }
  d.event.origin_time_utc = utc_from_text(all.origin);
  read_magnitude(all.magnitude, &d.event);
  if (!all.quantity.empty()) {
    d.record_files.quantity = all.quantity;
    // Lower-cased so that "Velocity" in a header is stored as "velocity", like the default
    // "acceleration".
    for (char& ch : d.record_files.quantity) {
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
  }
  if (!all.unit.empty()) d.record_files.unit = all.unit;
  return d;
}

}  // namespace

std::string RecordDescription::station_label() const {
  // The network is shown only with a station code. For example, network "JP" with code "" gives
  // "", and then the location is also left off.
  std::string s = network && !network->empty() && !station.code.empty()
                      ? *network + "." + station.code
                      : station.code;
  if (station.location && !station.location->empty() && !s.empty()) {
    s += "." + *station.location;
  }
  return s;
}

std::string record_description_text(const RecordDescription& d) {
  Json components = Json::array();
  for (const ComponentDescription& c : d.components) {
    components.push_back(component_json(c));
  }
  Json changes = Json::array();
  for (const RecordChange& c : d.changes) {
    changes.push_back({{"step", c.step}, {"detail", c.detail}});
  }
  Json full_rate = nullptr;
  if (d.full_rate) {
    const FullRateDescription& f = *d.full_rate;
    full_rate = {{"file", f.file},
                 {"rate_hz", f.rate_hz},
                 {"samples", f.samples},
                 {"unit", f.unit},
                 {"layout", f.layout}};
  }
  // Keys appear in this order in record.json because the object is ordered.
  const Json j = {
      {"schema", kRecordSchema},
      {"network", or_null(d.network)},
      {"station", station_json(d.station)},
      {"event", event_json(d.event)},
      {"epicentral_distance_km", or_null(d.epicentral_distance_km)},
      {"record_start_utc", or_null(d.record_start_utc)},
      {"components", components},
      {"source", {{"format", d.source_format}, {"files", d.source_files}}},
      {"changes", changes},
      {"record_files",
       {{"rate_hz", d.record_files.rate_hz},
        {"samples", d.record_files.samples},
        {"quantity", d.record_files.quantity},
        {"unit", d.record_files.unit}}},
      {"full_rate", full_rate}};
  // Names from the files may hold any bytes: those that are not UTF-8 are
  // written as U+FFFD rather than failing.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool parse_record_description(std::string_view text, RecordDescription* d,
                              std::string* err) {
  // Parsing without exceptions gives a "discarded" value on bad text, which is told apart from
  // valid JSON of another type in the message.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *err =
        "expected a JSON object (the record description), found " +
        std::string(j.is_discarded() ? "text that is not JSON" : j.type_name());
    return false;
  }
  *d = RecordDescription();
  if (const auto it = j.find("schema"); it != j.end() && it->is_string()) {
    const std::string schema = it->get<std::string>();
    // Only the "smproc-record/" prefix is checked, so another version number is read as well. A
    // text with no string schema is not refused.
    if (schema.rfind("smproc-record/", 0) != 0) {
      *err = "expected the schema " + std::string(kRecordSchema) + ", found " +
             schema;
      return false;
    }
  }
  read_item(j, "network", &d->network);
  read_station(member(j, "station"), &d->station);
  read_event(member(j, "event"), &d->event);
  read_item(j, "epicentral_distance_km", &d->epicentral_distance_km);
  read_item(j, "record_start_utc", &d->record_start_utc);
  for_each_object(j, "components", [&](const Json& c) {
    d->components.push_back(read_component(c));
  });
  const Json& source = member(j, "source");
  read_item(source, "format", &d->source_format);
  if (const auto it = source.find("files");
      it != source.end() && it->is_array()) {
    for (const Json& f : *it) {
      if (f.is_string()) d->source_files.push_back(f.get<std::string>());
    }
  }
  for_each_object(j, "changes", [&](const Json& c) {
    RecordChange change;
    read_item(c, "step", &change.step);
    read_item(c, "detail", &change.detail);
    d->changes.push_back(std::move(change));
  });
  const Json& files = member(j, "record_files");
  read_item(files, "rate_hz", &d->record_files.rate_hz);
  read_item(files, "samples", &d->record_files.samples);
  read_item(files, "quantity", &d->record_files.quantity);
  read_item(files, "unit", &d->record_files.unit);
  // The full-rate copy is set only when "full_rate" is an object. Its missing fields keep
  // FullRateDescription's defaults, such as kFullRateFile.
  if (const auto it = j.find("full_rate"); it != j.end() && it->is_object()) {
    FullRateDescription f;
    read_item(*it, "file", &f.file);
    read_item(*it, "rate_hz", &f.rate_hz);
    read_item(*it, "samples", &f.samples);
    read_item(*it, "unit", &f.unit);
    read_item(*it, "layout", &f.layout);
    d->full_rate = f;
  }
  return true;
}

bool read_record_description(const std::filesystem::path& folder,
                             RecordDescription* d, std::string* err) {
  const std::filesystem::path path = folder / kRecordDescriptionFile;
  std::ifstream in(path, std::ios::binary);
  // A record.json that cannot be opened sends the call to the header lines. That route cannot
  // fail, and it gives an empty description when no record files are there either.
  if (!in) {
    *d = from_header_lines(folder);
    return true;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // in.bad() catches a read error partway through. The message puts the path before whichever
  // reason applies.
  if (in.bad() || !parse_record_description(text.str(), d, err)) {
    *err = path.string() + ": " + (in.bad() ? "cannot read" : *err);
    return false;
  }
  return true;
}

double epicentral_distance_km(double lat1, double lon1, double lat2,
                              double lon2) {
  constexpr double kEarthRadiusKm = 6371.0;
  constexpr double kRadian = 3.14159265358979323846 / 180;
  const double dlat = (lat2 - lat1) * kRadian;
  const double dlon = (lon2 - lon1) * kRadian;
  // Haversine term a = sin²(dlat/2) + cos φ1 cos φ2 sin²(dlon/2). One degree of latitude gives a =
  // sin²(0.5°), and the result is 2·6371·0.5° in radians ≈ 111.2 km.
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(lat1 * kRadian) * std::cos(lat2 * kRadian) *
                       std::sin(dlon / 2) * std::sin(dlon / 2);
  // Rounding can push sqrt(a) just above 1 for nearly opposite points, so it is clamped to keep
  // asin's argument in range.
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace smproc::tools
