#include "metrics/waveform_file.h"

#include "common/column_file.h"
#include "common/file_text.h"
#include "metrics/uniform_axis.h"

namespace smproc::metrics {

bool parse_waveform_file(std::string_view name, std::string_view text,
                         ThreeComponents* out, std::string* err) {
  tools::ColumnFile file;
  if (!tools::parse_column_file(name, text, tools::ColumnFileKind::kWaveform,
                                &file, err)) {
    return false;
  }
  UniformAxis axis;
  std::size_t bad = 0;
  std::string why;
  if (!fit_uniform_axis(file.axis, file.axis_decimals, &axis, &bad, &why)) {
    *err = std::string(name) + ":" + std::to_string(file.lines[bad]) +
           ": time column " + why + " (the sampling interval must be uniform)";
    return false;
  }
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
