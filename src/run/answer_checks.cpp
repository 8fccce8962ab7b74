#include "run/answer_checks.h"

#include <charconv>
#include <cmath>

#include "layout/record_files.h"

namespace smproc {
namespace {

// The shortest decimal text that reads back as `value`; "NaN", "Infinity"
// and "-Infinity" for values that are not finite, as on the console.
std::string shortest(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// What writing the waveform file under a taken name would replace.
struct TakenName {
  std::string_view name;
  std::string_view replaced;
};

constexpr TakenName kTakenNames[] = {
    {kRecordFileNames[0], "the NS record file"},
    {kRecordFileNames[1], "the EW record file"},
    {kRecordFileNames[2], "the UD record file"},
    {kSpectrumFileName, "the spectra just written to it"},
};

}  // namespace

std::optional<std::string> check_corners(const BandPassCorners& c) {
  const std::string as_read =
      "band-pass corners: fL1=" + shortest(c.fl1) + " fL2=" + shortest(c.fl2) +
      " fH1=" + shortest(c.fh1) + " fH2=" + shortest(c.fh2);
  // Written so that a value that is not a number fails every comparison.
  const bool in_order = c.fl1 <= c.fl2 && c.fl2 <= c.fh1 && c.fh1 <= c.fh2;
  if (!in_order) {
    return as_read + " refused, the order must be fL1 <= fL2 <= fH1 <= fH2";
  }
  // In order, the corners are finite when the outer two are. An infinite
  // outer corner would make its edge divide infinity by infinity.
  if (!std::isfinite(c.fl1) || !std::isfinite(c.fh2)) {
    return as_read + " refused, every corner must be finite";
  }
  return std::nullopt;
}

std::optional<std::string> check_window_duration(double dur) {
  // Written so that a value that is not a number is refused too.
  if (dur >= 0.0) return std::nullopt;
  return "window duration: " + shortest(dur) +
         " s refused, the duration must be 0 s or more";
}

std::optional<std::string> check_waveform_file_name(std::string_view name) {
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  for (const TakenName& taken : kTakenNames) {
    if (name == taken.name) {
      return "waveform file name: " + std::string(name) +
             " refused, it would replace " + std::string(taken.replaced);
    }
  }
  return std::nullopt;
}

}  // namespace smproc
