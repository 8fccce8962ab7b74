/*
 * Converts a RecordQuality into a QualitySummary, writes that summary as JSON and reads it back;
 * ordered_json keeps the keys in the written order. Reading requires the schema, the scalar items,
 * four corners and well-formed spectra, while the bands, floor, qa and flags fall back to empty
 * when missing.
 */
#include "quality/quality_file.h"

#include <nlohmann/json.hpp>

#include "metrics/three_components.h"

namespace smproc::quality {
namespace {

using Json = nlohmann::ordered_json;

Json band_json(const std::optional<Band>& b) {
  // A band that was not found is written as null, which band_from reads back as empty.
  if (!b) return nullptr;
  return Json::array({b->low, b->high});
}

std::optional<Band> band_from(const Json& j) {
  // Anything but an array of exactly two numbers, null included, reads as no band.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() ||
      !j[1].is_number()) {
    return std::nullopt;
  }
  return Band{j[0].get<double>(), j[1].get<double>()};
}

Json components_json(const std::array<std::vector<double>, 3>& v) {
  Json out = Json::object();
  for (std::size_t c = 0; c < 3; ++c) {
    out[std::string(metrics::kComponentNames[c])] = v[c];
  }
  return out;
}

// The numbers of j[key] (an array of numbers) into *out.
bool numbers_from(const Json& j, std::string_view key,
                  std::vector<double>* out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return false;
  // Cleared only once the key is found as an array; a non-number stops the read with the earlier
  // numbers already appended.
  out->clear();
  for (const Json& v : *it) {
    if (!v.is_number()) return false;
    out->push_back(v.get<double>());
  }
  return true;
}

bool number_from(const Json& j, std::string_view key, double* out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  *out = it->get<double>();
  return true;
}

bool spectra_from(const Json& j, WindowSpectra* s, std::string* err) {
  // Empty arrays pass: zero frequencies with zero values per component match, which is how a
  // record without a noise window reads back.
  if (!j.is_object() || !numbers_from(j, "frequency_hz", &s->frequencies)) {
    *err = "spectra: no frequency_hz";
    return false;
  }
  for (const char* part : {"signal", "noise"}) {
    const auto it = j.find(part);
    if (it == j.end() || !it->is_object()) {
      *err = std::string("spectra: no ") + part;
      return false;
    }
    // The signal and noise objects are checked alike; the name picks which set of arrays is
    // filled.
    auto& target = std::string_view(part) == "signal" ? s->signal : s->noise;
    for (std::size_t c = 0; c < 3; ++c) {
      const std::string_view name = metrics::kComponentNames[c];
      if (!numbers_from(*it, name, &target[c]) ||
          target[c].size() != s->frequencies.size()) {
        *err = std::string("spectra: ") + part + " " + std::string(name) +
               " is not one value per frequency";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

QualitySummary summarize(const RecordQuality& q,
                         const QualitySettings& settings) {
  QualitySummary s;
  s.interval_s = q.dt;
  s.samples = q.samples;
  // Sample indices become seconds: an onset at 1393 with dt = 0.01 s is 13.93 s.
  s.onset_s = static_cast<double>(q.windows.onset) * q.dt;
  s.signal_end_s = static_cast<double>(q.windows.signal_end) * q.dt;
  s.snr_threshold = settings.snr_threshold;
  s.floor_hz = q.floor_hz;
  s.band = q.band;
  s.component_bands = q.component_bands;
  s.corners = q.corners;
  // qa is derived from the flags here, not copied.
  s.qa = q.qa();
  s.flags = q.flags;
  s.spectra = q.spectra;
  return s;
}

std::string quality_file_text(const QualitySummary& s) {
  Json j;
  j["schema"] = kQualitySchema;
  j["interval_s"] = s.interval_s;
  j["samples"] = s.samples;
  j["onset_s"] = s.onset_s;
  j["signal_end_s"] = s.signal_end_s;
  j["snr_threshold"] = s.snr_threshold;
  j["floor_hz"] = s.floor_hz ? Json(*s.floor_hz) : Json(nullptr);
  j["band_hz"] = band_json(s.band);
  Json bands = Json::object();
  for (std::size_t c = 0; c < 3; ++c) {
    bands[std::string(metrics::kComponentNames[c])] =
        band_json(s.component_bands[c]);
  }
  j["component_bands_hz"] = bands;
  j["corners_hz"] = s.corners;
  j["qa"] = s.qa;
  Json flags = Json::array();
  for (const FlagNote& n : s.flags) {
    flags.push_back({{"flag", flag_name(n.flag)}, {"why", n.why}});
  }
  j["flags"] = flags;
  j["spectra"] = {{"frequency_hz", s.spectra.frequencies},
                  {"signal", components_json(s.spectra.signal)},
                  {"noise", components_json(s.spectra.noise)}};
  // One space of indentation per level.
  return j.dump(1) + "\n";
}

bool parse_quality_file(std::string_view text, QualitySummary* s,
                        std::string* err) {
  // With no callback and exceptions off, bad text yields a discarded value instead of throwing.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *err = "not a JSON object";
    return false;
  }
  if (j.value("schema", "") != kQualitySchema) {
    *err = "not of the schema " + std::string(kQualitySchema);
    return false;
  }
  double samples = 0;
  std::vector<double> corners;
  if (!number_from(j, "interval_s", &s->interval_s) ||
      !number_from(j, "samples", &samples) ||
      !number_from(j, "onset_s", &s->onset_s) ||
      !number_from(j, "signal_end_s", &s->signal_end_s) ||
      !number_from(j, "snr_threshold", &s->snr_threshold) ||
      !numbers_from(j, "corners_hz", &corners) || corners.size() != 4) {
    *err = "an item of the judgement is missing or not a number";
    return false;
  }
  // samples is read as a double and truncated; 11400 reads back as 11400.
  s->samples = static_cast<std::size_t>(samples);
  std::copy(corners.begin(), corners.end(), s->corners.begin());
  double floor = 0;
  s->floor_hz =
      number_from(j, "floor_hz", &floor) ? std::optional(floor) : std::nullopt;
  // The optional items below read as empty when missing or malformed; only the spectra, read last,
  // can still fail.
  s->band = j.contains("band_hz") ? band_from(j["band_hz"]) : std::nullopt;
  const Json bands = j.value("component_bands_hz", Json::object());
  for (std::size_t c = 0; c < 3; ++c) {
    const std::string name(metrics::kComponentNames[c]);
    s->component_bands[c] =
        bands.contains(name) ? band_from(bands[name]) : std::nullopt;
  }
  s->qa = j.value("qa", "");
  s->flags.clear();
  // Entries that are not objects, or that name no known flag, are dropped without an error.
  for (const Json& f : j.value("flags", Json::array())) {
    if (!f.is_object()) continue;
    const std::optional<Flag> flag = flag_from_name(f.value("flag", ""));
    if (flag) s->flags.push_back({*flag, f.value("why", "")});
  }
  // A missing spectra item becomes null and fails as no frequency_hz; *s is left partly filled on
  // any failure.
  return spectra_from(j.value("spectra", Json()), &s->spectra, err);
}

}  // namespace smproc::quality
