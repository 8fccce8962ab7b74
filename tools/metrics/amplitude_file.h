// Reading amp3.csv, the Fourier amplitude spectra smproc writes: a heading,
// then frequency (Hz, F8.4) and the amplitudes of NS, EW, UD (E12.4), each
// followed by a comma:
//
//    frequency(Hz),  0.,  0.,  0.
//     0.0061,  0.1235E+03,  0.0000E+00,  0.5000E+00,
//
// The frequencies are equally spaced; they are taken from the fitted
// spacing (see uniform_axis.h), which is far more precise than the four
// decimals of each row at the low end (0.0061 for 0.0061035).
#ifndef SMPROC_TOOLS_METRICS_AMPLITUDE_FILE_H_
#define SMPROC_TOOLS_METRICS_AMPLITUDE_FILE_H_

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::metrics {

struct AmplitudeSpectra {
  std::vector<double> frequency;                 // Hz
  std::array<std::vector<double>, 3> amplitude;  // NS, EW, UD
};

// Returns false with *err set to "name:line: what was expected" for a file
// that is not a spectrum file, a bad row, or frequencies that are not
// equally spaced.
bool parse_amplitude_file(std::string_view name, std::string_view text,
                          AmplitudeSpectra* out, std::string* err);

bool read_amplitude_file(const std::filesystem::path& path,
                         AmplitudeSpectra* out, std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_AMPLITUDE_FILE_H_
