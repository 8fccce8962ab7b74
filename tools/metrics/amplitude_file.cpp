/*
 * Turns the text of an amplitude spectrum file into AmplitudeSpectra. The shared uniform-column
 * parser checks the rows and fits the frequency spacing. The frequencies are then rebuilt from
 * that fit, and the three amplitude columns are moved out.
 */
#include "metrics/amplitude_file.h"

#include "common/file_text.h"
#include "metrics/uniform_axis.h"

namespace smproc::metrics {

bool parse_amplitude_file(std::string_view name, std::string_view text,
                          AmplitudeSpectra* out, std::string* err) {
  tools::ColumnFile file;
  UniformAxis axis;
  if (!parse_uniform_column_file(name, text, tools::ColumnFileKind::kSpectrum,
                                 "frequency", "", &file, &axis, err)) {
    return false;
  }
  out->frequency.resize(file.axis.size());
  for (std::size_t i = 0; i < file.axis.size(); ++i) {
    // Row i gets start + i·step from the fitted axis, not the rounded value written in that row.
    out->frequency[i] = axis.start + static_cast<double>(i) * axis.step;
  }
  out->amplitude = std::move(file.values);
  return true;
}

bool read_amplitude_file(const std::filesystem::path& path,
                         AmplitudeSpectra* out, std::string* err) {
  std::string text;
  // The text is parsed only if reading succeeded, so a read failure returns with err as
  // read_file_text set it.
  return tools::read_file_text(path, &text, err) &&
         parse_amplitude_file(path.string(), text, out, err);
}

}  // namespace smproc::metrics
