/*
 * Turns a waveform file's text into ThreeComponents. The column parser reads the rows, then the
 * uniform-axis fit recovers the sampling interval from the time column.
 */
#include "metrics/waveform_file.h"

#include "common/file_text.h"
#include "metrics/uniform_axis.h"

namespace smproc::metrics {

bool parse_waveform_file(std::string_view name, std::string_view text,
                         ThreeComponents* out, std::string* err) {
  tools::ColumnFile file;
  UniformAxis axis;
  if (!parse_uniform_column_file(
          name, text, tools::ColumnFileKind::kWaveform, "time",
          " (the sampling interval must be uniform)", &file, &axis, err)) {
    return false;
  }
  // dt is the fitted step, more precise than any difference of two rounded times. The start of the
  // time column is not kept.
  out->dt = axis.step;
  out->values = std::move(file.values);
  return true;
}

bool read_waveform_file(const std::filesystem::path& path, ThreeComponents* out,
                        std::string* err) {
  std::string text;
  return tools::read_file_text(path, &text, err) &&
         parse_waveform_file(path.string(), text, out, err);
}

}  // namespace smproc::metrics
