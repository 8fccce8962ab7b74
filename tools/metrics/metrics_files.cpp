/*
 * Builds the text of metrics.csv, husid.csv, spectra.csv and fas_smoothed.csv, and the
 * standard-output summary, from measures held in SI units. It also parses spectra.csv back into
 * those units. Each formatter converts on the way out: accelerations are divided by
 * kStandardGravity to give g, and lengths are multiplied by kCentimetre to give cm.
 * parse_spectra_csv undoes the same factors, so a written spectra file reads back to its values
 * within seven significant digits. A NaN marks a measure not taken; it becomes an empty cell in
 * the files and "-" in the summary.
 */
#include "metrics/metrics_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "common/output_file.h"
#include "common/text.h"
#include "metrics/units.h"

namespace smproc::metrics {
namespace {

// Significant digits of every number written to the CSV files.
constexpr int kDigits = 7;

// Room for a usual row of husid.csv: four numbers of seven digits.
constexpr std::size_t kHusidRowBytes = 48;

std::string number(double v) {
  if (std::isnan(v)) return "";
  return tools::general_number(v, kDigits);
}

// Appends number(v).
void append_number(std::string* out, double v) {
  if (!std::isnan(v)) tools::append_general_number(out, v, kDigits);
}

// Writes number(v) at `first` (tools::kGeneralNumberRoom bytes of room);
// returns its end.
char* write_cell(char* first, double v) {
  // A NaN writes nothing and returns first unchanged, which leaves an empty cell.
  return std::isnan(v) ? first : tools::write_general_number(first, v, kDigits);
}

void append_cells(std::string* out, std::initializer_list<double> values) {
  // Each value is preceded by its own comma, so the caller writes the row's first cell itself and
  // no trailing comma appears.
  for (double v : values) {
    *out += ',';
    append_number(out, v);
  }
}

// A value with `digits` significant digits in a field of `width`, or "-".
std::string cell(double v, int width, int digits = 5) {
  char buf[64];
  if (std::isnan(v)) {
    std::snprintf(buf, sizeof buf, "%*s", width, "-");
  } else {
    // For example, cell(0.123456, 9, 4) gives "   0.1235": four significant digits right-aligned
    // in nine columns. A width of 0 adds no padding.
    std::snprintf(buf, sizeof buf, "%*.*g", width, digits, v);
  }
  return buf;
}

// The names of the row's peaks that lie on an edge sample: "PGA PGD".
std::string edge_peaks(const MetricsRow& r) {
  std::string out;
  // Names come in the fixed order PGA, PGV, PGD, separated by single spaces; the result is empty
  // when no peak lies on an edge.
  for (const auto& [at_edge, name] :
       {std::pair{r.pga_at_edge, "PGA"}, std::pair{r.pgv_at_edge, "PGV"},
        std::pair{r.pgd_at_edge, "PGD"}}) {
    if (!at_edge) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

}  // namespace

std::string format_metrics_csv(const std::vector<MetricsRow>& rows,
                               const MeasuredFrom& from) {
  std::string out =
      "component,PGA(g),PGA time(s from record start),PGV(cm/s),PGV time(s "
      "from record start),PGD(cm),PGD time(s from record start),Arias(m/s),"
      "D5-75(s),D5-95(s),CAV(m/s),edge_peak,samples_from,processing\n";
  for (const MetricsRow& r : rows) {
    out += r.component;
    // Ten numbers follow the component, in the order of the heading's columns from PGA(g) to
    // CAV(m/s); edge_peak, samples_from and processing then follow as text.
    append_cells(&out, {r.pga / kStandardGravity, r.pga_time,
                        r.pgv * kCentimetre, r.pgv_time, r.pgd * kCentimetre,
                        r.pgd_time, r.arias, r.d5_75, r.d5_95, r.cav});
    out += ',' + edge_peaks(r) + ',' + std::string(from.samples_from) + ',' +
           std::string(from.processing) + '\n';
  }
  return out;
}

std::string format_husid_csv(const std::array<std::vector<double>, 3>& husid,
                             double dt) {
  std::string out = "time(s from record start),NS,EW,UD\n";
  // Rows run only to the shortest curve, so curve[i] stays in range when the three curves differ
  // in length.
  const std::size_t n =
      std::min({husid[0].size(), husid[1].size(), husid[2].size()});
  out.reserve(out.size() + n * kHusidRowBytes);
  // Each row written into one buffer and appended whole: the text of
  // append_number() and append_cells().
  char row[4 * (tools::kGeneralNumberRoom + 1)];
  // row holds four cells of at most kGeneralNumberRoom bytes each, plus one separator (a comma or
  // the line end) after each cell.
  for (std::size_t i = 0; i < n; ++i) {
    // The time cell is i·dt from the first sample: with dt = 0.01, row 250 reads 2.5.
    char* end = write_cell(row, static_cast<double>(i) * dt);
    for (const auto& curve : husid) {
      *end++ = ',';
      end = write_cell(end, curve[i]);
    }
    *end++ = '\n';
    out.append(row, end);
  }
  return out;
}

std::string format_spectra_csv(const std::vector<SpectrumRow>& rows) {
  std::string out(kSpectraHeading);
  out += '\n';
  for (const SpectrumRow& r : rows) {
    const SpectralOrdinate& o = r.ordinate;
    // Period and damping are written without conversion, and the component is copied as text.
    out += number(o.period) + ',' + number(o.damping) + ',' + r.component;
    append_cells(&out, {o.psa / kStandardGravity, o.sd * kCentimetre,
                        o.psv * kCentimetre});
    out += '\n';
  }
  return out;
}

std::string format_smoothed_csv(std::span<const double> centres,
                                const std::vector<std::vector<double>>& fas) {
  std::string out = "frequency(Hz)";
  for (std::size_t c = 0; c < fas.size(); ++c) {
    out += ',';
    // Columns beyond the known component names are headed "?".
    out += c < kComponentNames.size() ? kComponentNames[c] : "?";
  }
  out += '\n';
  for (std::size_t k = 0; k < centres.size(); ++k) {
    out += number(centres[k]);
    // Each smoothed spectrum is indexed by centre, so it must hold at least centres.size() values.
    for (const std::vector<double>& s : fas) {
      out += ',';
      out += number(s[k]);
    }
    out += '\n';
  }
  return out;
}

std::string format_summary(const RecordMetrics& m) {
  std::string out =
      "component   PGA(g)  at(s)  PGV(cm/s)  at(s)   PGD(cm)  at(s)  "
      "Arias(m/s)  D5-75(s)  D5-95(s)  CAV(m/s)\n";
  for (const MetricsRow& r : m.rows) {
    char name[16];
    std::snprintf(name, sizeof name, "%-9s", r.component.c_str());
    out += name;
    out += cell(r.pga / kStandardGravity, 9, 4) + cell(r.pga_time, 7, 5) +
           cell(r.pgv * kCentimetre, 11, 4) + cell(r.pgv_time, 7, 5) +
           cell(r.pgd * kCentimetre, 10, 4) + cell(r.pgd_time, 7, 5) +
           cell(r.arias, 12, 4) + cell(r.d5_75, 10, 4) + cell(r.d5_95, 10, 4) +
           cell(r.cav, 10, 4) + '\n';
  }
  // The largest PSA of each spectrum, and PSA at 0.2 s and 1 s when listed.
  std::string last;
  for (const SpectrumRow& r : m.spectra) {
    // Spectra are grouped by component and damping. A key is skipped only when it equals the
    // previous row's key, so there is one line per spectrum when each spectrum's rows are
    // adjacent, as in the damping, component and period nesting of spectra.csv.
    const std::string key = r.component + " at " + number(r.ordinate.damping);
    if (key == last) continue;
    last = key;
    double best = -1;
    double best_t = 0;
    double at02 = kNotMeasured;
    double at1 = kNotMeasured;
    // Scans all rows again for this key, collecting the largest PSA with its period and the PSA at
    // periods of exactly 0.2 and 1.0.
    for (const SpectrumRow& s : m.spectra) {
      if (s.component != r.component ||
          s.ordinate.damping != r.ordinate.damping)
        continue;
      if (s.ordinate.psa > best) {
        best = s.ordinate.psa;
        best_t = s.ordinate.period;
      }
      // Exact comparison: only a period stored as the same double as the literal 0.2 is found.
      if (s.ordinate.period == 0.2) at02 = s.ordinate.psa;
      if (s.ordinate.period == 1.0) at1 = s.ordinate.psa;
    }
    // Gives "-" for NaN; otherwise the value in g to four significant digits, with no padding.
    const auto g = [](double v) {
      return std::isnan(v) ? std::string("-")
                           : cell(v / kStandardGravity, 0, 4) + " g";
    };
    char line[160];
    std::snprintf(line, sizeof line,
                  "PSA %-8s %4.1f%%: peak %s at %.3g s; at 0.2 s %s; at 1 s "
                  "%s\n",
                  r.component.c_str(), r.ordinate.damping * 100,
                  g(best).c_str(), best_t, g(at02).c_str(), g(at1).c_str());
    out += line;
  }
  return out;
}

bool parse_spectra_csv(std::string_view name, std::string_view text,
                       std::vector<SpectrumRow>* out, std::string* err) {
  out->clear();
  const std::vector<std::string_view> lines = tools::split_lines(text);
  if (lines.empty() || lines[0] != kSpectraHeading) {
    *err = tools::at(name, 1) + "expected the heading \"" +
           std::string(kSpectraHeading) + "\"";
    return false;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (tools::trim(line).empty()) continue;
    std::array<std::string_view, 6> cells;
    std::size_t k = 0;
    // Splits off at most six trimmed cells. "a,b,c,d,e,f,g" stops after f with "g" left in line,
    // and "a,b,c" ends with k = 3; both are refused below.
    while (k < cells.size()) {
      const std::size_t comma = line.find(',');
      cells[k++] = tools::trim(line.substr(0, comma));
      if (comma == std::string_view::npos) {
        line = {};
        break;
      }
      line.remove_prefix(comma + 1);
    }
    // i counts from 0 with the heading at 0, so i + 1 is the line's number in the file.
    if (k != cells.size() || !line.empty()) {
      *err = tools::at(name, i + 1) +
             "expected six cells: period, damping, component, PSA, SD, PSV";
      return false;
    }
    std::array<double, 6> v{};
    // Cell 2, the component, is kept as text and not parsed.
    for (std::size_t c : {0u, 1u, 3u, 4u, 5u}) {
      // An empty ordinate is a measure not taken, as written.
      if (c >= 3 && cells[c].empty()) {
        v[c] = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      if (!tools::parse_finite_number(cells[c], &v[c])) {
        *err = tools::at(name, i + 1) + "expected a number, found " +
               tools::quoted(cells[c], 40);
        return false;
      }
    }
    SpectrumRow row;
    row.component = std::string(cells[2]);
    row.ordinate.period = v[0];
    row.ordinate.damping = v[1];
    // Back to SI units: PSA from g to m/s², and SD and PSV from cm by dividing by kCentimetre.
    row.ordinate.psa = v[3] * kStandardGravity;
    row.ordinate.sd = v[4] / kCentimetre;
    row.ordinate.psv = v[5] / kCentimetre;
    out->push_back(std::move(row));
  }
  return true;
}

bool write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string* err) {
  return tools::write_output_file(path, text, err);
}

}  // namespace smproc::metrics
