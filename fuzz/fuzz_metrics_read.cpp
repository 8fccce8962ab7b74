// Fuzzes the readers of smmetrics and the measures behind them.
//
// Byte 0 chooses the reader, the rest is the file's text:
//   0 a waveform file, 1 amp3.csv, 2 a record file, 3 spectra.csv.
// A reader either accepts the text or refuses it with a message that starts
// with the file's name. What it accepts must be well formed (equal columns,
// finite values, a positive interval, increasing frequencies), and the
// measures computed from it must be finite: peaks, Arias intensity, the
// Husid curve rising from 0 to 1, durations inside the record, a few
// response-spectrum ordinates and RotD peaks no larger than the largest
// combined magnitude; the smoothed spectrum must lie between the smallest
// and largest amplitude, being a weighted mean of them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/amplitude_file.h"
#include "metrics/arias.h"
#include "metrics/duration.h"
#include "metrics/konno_ohmachi.h"
#include "metrics/metrics_files.h"
#include "metrics/peaks.h"
#include "metrics/record_folder.h"
#include "metrics/response_spectrum.h"
#include "metrics/rotation.h"
#include "metrics/waveform_file.h"

namespace {

using namespace smproc::metrics;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void check_refusal(const std::string& err, std::string_view name) {
  check(err.compare(0, name.size(), name) == 0 && err.size() > name.size(),
        "a refusal names the file");
}

void check_measures(const ThreeComponents& w) {
  check(std::isfinite(w.dt) && w.dt > 0, "positive interval");
  const std::size_t n = w.values[0].size();
  for (const auto& v : w.values) {
    check(v.size() == n, "equal columns");
    for (double x : v) check(std::isfinite(x), "finite values");
  }
  // Values that overflow when squared or summed give infinite energies,
  // which is their true value; keep to magnitudes where every measure is
  // finite.
  for (const auto& v : w.values) {
    for (double x : v) {
      if (std::fabs(x) > 1e100 || (x != 0 && std::fabs(x) < 1e-100)) return;
    }
  }
  if (w.dt > 1e6 || w.dt < 1e-6) return;
  for (const auto& v : w.values) {
    const Peak p = find_peak(v, w.dt);
    check(p.index < n || n == 0, "peak inside the record");
    const std::vector<double> h = husid_curve(v, w.dt);
    check(h.size() == n, "a Husid value per sample");
    if (n > 0 && h.back() == 1) {
      check(h.front() == 0, "Husid starts at 0");
      check(std::is_sorted(h.begin(), h.end()), "Husid never falls");
      const SignificantDurations d = significant_durations(h, w.dt);
      const double length = static_cast<double>(n - 1) * w.dt;
      check(d.d5_95 >= 0 && d.d5_95 <= length * (1 + 1e-12),
            "D5-95 inside the record");
      check(d.d5_75 >= 0 && d.d5_75 <= d.d5_95 * (1 + 1e-12) + 1e-300,
            "D5-75 within D5-95");
    }
    check(std::isfinite(arias_intensity(v, w.dt)), "finite Arias intensity");
    const double periods[] = {w.dt / 2, w.dt * 7, 1.0};
    for (const SpectralOrdinate& o :
         response_spectrum(v, w.dt, periods, 0.05)) {
      check(std::isfinite(o.psa) && o.psa >= 0, "finite PSA");
    }
  }
  double largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    largest = std::max(largest, std::hypot(w.values[0][i], w.values[1][i]));
  }
  const RotDPeaks r = rotd_peaks(w.values[0], w.values[1]);
  check(r.rotd50 <= r.rotd100 && r.rotd100 <= largest * (1 + 1e-12),
        "RotD50 <= RotD100 <= the largest magnitude");
}

void check_spectra(const AmplitudeSpectra& s) {
  const std::size_t n = s.frequency.size();
  check(n >= 2, "two rows or more");
  for (std::size_t i = 1; i < n; ++i) {
    check(s.frequency[i] > s.frequency[i - 1], "increasing frequencies");
  }
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  std::vector<double> positive;
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& a : s.amplitude) {
      check(a.size() == n && std::isfinite(a[i]), "finite amplitudes");
      if (s.frequency[i] > 0 && std::fabs(a[i]) < 1e100) {
        low = std::min(low, a[i]);
        high = std::max(high, a[i]);
      }
    }
    if (s.frequency[i] > 0) positive.push_back(s.frequency[i]);
  }
  if (positive.size() < 2 || !(high < 1e100) || positive.back() > 1e100 ||
      positive.front() < 1e-100)
    return;
  for (const auto& a : s.amplitude) {
    for (std::size_t i = 0; i < n; ++i) {
      if (s.frequency[i] > 0 && !(std::fabs(a[i]) < 1e100)) return;
    }
  }
  const std::vector<double> centres = {
      positive.front(), positive.back(),
      std::sqrt(positive.front() * positive.back())};
  for (const auto& smoothed :
       konno_ohmachi_smooth(s.frequency, s.amplitude, centres, 40)) {
    for (double v : smoothed) {
      const double slack = 1e-9 * std::max(std::fabs(low), std::fabs(high));
      check(v >= low - slack && v <= high + slack,
            "smoothed values within the amplitudes");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1),
                              size - 1);
  std::string err;
  switch (data[0] % 4) {
    case 0: {
      ThreeComponents w;
      if (parse_waveform_file("w.csv", text, &w, &err)) {
        check_measures(w);
      } else {
        check_refusal(err, "w.csv");
      }
      break;
    }
    case 1: {
      AmplitudeSpectra s;
      if (parse_amplitude_file("amp3.csv", text, &s, &err)) {
        check_spectra(s);
      } else {
        check_refusal(err, "amp3.csv");
      }
      break;
    }
    case 2: {
      std::array<std::string, 2> header;
      std::vector<double> samples;
      double dt = 0;
      if (parse_record_file("qm_velardNS", text, &header, &samples, &dt,
                            &err)) {
        check(std::isfinite(dt) && dt > 0, "positive record interval");
        for (double x : samples) check(std::isfinite(x), "finite samples");
        parse_record_header(header[0], header[1]);
      } else {
        check_refusal(err, "qm_velardNS");
      }
      break;
    }
    default: {
      std::vector<SpectrumRow> rows;
      if (!parse_spectra_csv("spectra.csv", text, &rows, &err)) {
        check_refusal(err, "spectra.csv");
      }
      break;
    }
  }
  return 0;
}
