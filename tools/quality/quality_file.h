// quality.json: a record's automatic corners and quality judgement, written
// beside its outputs by smbatch --auto-corners and read by smplot snr and
// the report. Schema "smproc-quality/1":
//
//   {"schema": "smproc-quality/1",
//    "interval_s": 0.01, "samples": 11400,
//    "onset_s": 13.93, "signal_end_s": 59.68,
//    "snr_threshold": 3, "floor_hz": 0.134 | null,
//    "band_hz": [0.072, 43.7] | null,
//    "component_bands_hz": {"NS": [lo, hi] | null, "EW": ..., "UD": ...},
//    "corners_hz": [0.0944, 0.189, 18.8, 37.5],
//    "qa": "" | "clipped;tail",
//    "flags": [{"flag": "clipped", "why": "NS: ..."}, ...],
//    "spectra": {"frequency_hz": [...],
//                "signal": {"NS": [...], "EW": [...], "UD": [...]},
//                "noise": {"NS": [...], "EW": [...], "UD": [...]}}}
//
// Spectra in the record's unit times seconds, the noise scaled to the
// signal window's length; empty arrays when there was no noise window.
#ifndef SMPROC_TOOLS_QUALITY_QUALITY_FILE_H_
#define SMPROC_TOOLS_QUALITY_QUALITY_FILE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quality/corner_rule.h"
#include "quality/record_quality.h"
#include "quality/snr_band.h"
#include "quality/window_spectra.h"

namespace smproc::quality {

inline constexpr std::string_view kQualityFile = "quality.json";
inline constexpr std::string_view kQualitySchema = "smproc-quality/1";

// What quality.json holds.
struct QualitySummary {
  double interval_s = 0;
  std::size_t samples = 0;
  double onset_s = 0;
  double signal_end_s = 0;
  double snr_threshold = 0;
  std::optional<double> floor_hz;
  std::optional<Band> band;
  std::array<std::optional<Band>, 3> component_bands;
  Corners corners{};
  std::string qa;
  std::vector<FlagNote> flags;
  WindowSpectra spectra;
};

// The summary of a judgement made with `settings`.
QualitySummary summarize(const RecordQuality& quality,
                         const QualitySettings& settings);

// The text of quality.json (indented, ending in a newline).
std::string quality_file_text(const QualitySummary& summary);

// Reads the text of a quality.json; false with *err set when it is not
// one (not JSON, another schema, a required item missing or of the wrong
// kind).
bool parse_quality_file(std::string_view text, QualitySummary* summary,
                        std::string* err);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_QUALITY_FILE_H_
