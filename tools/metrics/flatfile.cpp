/*
 * Builds the flatfile text: a fixed identity heading and then measure columns generated from
 * tables, and for each folder a row whose cells come in the same order from identity_cells and
 * from each column's cell function. Unknown values become empty cells: non-finite numbers, absent
 * optionals and PSA periods with no spectrum. The heading and the rows share one column list, so a
 * column added in make_measure_columns lines up in both.
 */
#include "metrics/flatfile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "common/clean_text.h"
#include "common/number_format.h"
#include "metrics/units.h"

namespace smproc::metrics {
namespace {

// The precision passed to general_number for every number cell.
constexpr int kDigits = 7;

// A CSV cell, as clean text: quoted when it holds a comma or a quote.
std::string text_cell(std::string_view text) {
  const std::string s = tools::clean_text(text);
  // Quotes inside are doubled, so a"b becomes "a""b"; text with no comma or quote stays bare.
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string number_cell(double v) {
  // Non-finite values print as an empty cell.
  if (!std::isfinite(v)) return "";
  return tools::general_number(v, kDigits);
}

std::string number_cell(const std::optional<double>& v) {
  return v ? number_cell(*v) : "";
}

// "T0.010S" for 0.01 s.
std::string period_name(double period) {
  std::string name = "T";
  // Always three decimals, so 0.01 gives "T0.010S" and 10 gives "T10.000S".
  name += tools::fixed_number(period, 3);
  name += 'S';
  return name;
}

// Who and what a row is about.
struct RecordIdentity {
  std::string origin_utc;
  std::optional<double> magnitude;
  std::string magnitude_type;
  std::optional<double> hypocentre_latitude, hypocentre_longitude,
      hypocentre_depth_km;
  std::string network, station_code, station_name, location;
  std::optional<double> station_latitude, station_longitude;
  std::optional<double> epicentral_distance_km;
};

// What the record's description tells; the epicentral distance from the
// two positions when it gives none.
RecordIdentity identity_of(const tools::RecordDescription& d) {
  RecordIdentity id;
  id.origin_utc = d.event.origin_time_utc.value_or("");
  id.magnitude = d.event.magnitude;
  id.magnitude_type = d.event.magnitude_type.value_or("");
  id.hypocentre_latitude = d.event.latitude;
  id.hypocentre_longitude = d.event.longitude;
  id.hypocentre_depth_km = d.event.depth_km;
  id.network = d.network.value_or("");
  id.station_code = d.station.code;
  id.station_name = d.station.name.value_or("");
  id.location = d.station.location.value_or("");
  id.station_latitude = d.station.latitude;
  id.station_longitude = d.station.longitude;
  id.epicentral_distance_km = d.epicentral_distance_km;
  // Computed only when the description gives no distance and all four coordinates are present;
  // otherwise the given value or nothing stands.
  if (!id.epicentral_distance_km && d.event.latitude && d.event.longitude &&
      d.station.latitude && d.station.longitude) {
    id.epicentral_distance_km = tools::epicentral_distance_km(
        *d.event.latitude, *d.event.longitude, *d.station.latitude,
        *d.station.longitude);
  }
  return id;
}

// A linear search by component name; nullptr when the metrics hold no row for it.
const MetricsRow* row_named(const RecordMetrics& m, std::string_view name) {
  for (const MetricsRow& r : m.rows) {
    if (r.component == name) return &r;
  }
  return nullptr;
}

// Reads the chosen field through a member pointer and scales it; a missing row gives kNotMeasured,
// not scaled.
double value_of(const MetricsRow* r, double MetricsRow::*field, double factor) {
  return r ? r->*field * factor : kNotMeasured;
}

// A column of measures: its heading and how a row's cell is made.
struct MeasureColumn {
  std::string heading;
  std::function<std::string(const FolderMeasures&)> cell;
};

std::vector<MeasureColumn> make_measure_columns() {
  std::vector<MeasureColumn> c;
  struct PeakColumns {
    const char* name;
    double MetricsRow::*field;
    double factor;
    const char* unit;
  };
  // PGA is scaled by 1/kStandardGravity into g, and PGV and PGD by kCentimetre into the cm units
  // of their headings.
  const PeakColumns peaks[] = {
      {"PGA", &MetricsRow::pga, 1 / kStandardGravity, "g"},
      {"PGV", &MetricsRow::pgv, kCentimetre, "cm/s"},
      {"PGD", &MetricsRow::pgd, kCentimetre, "cm"},
  };
  for (const PeakColumns& p : peaks) {
    // Four columns per peak with RotD50 first, twelve in all; each component is looked up by this
    // name among the metrics rows.
    for (std::string_view comp : {"RotD50", "NS", "EW", "UD"}) {
      c.push_back(
          {std::string(p.name) + " " + std::string(comp) + " (" + p.unit + ")",
           [p, comp](const FolderMeasures& f) {
             const MetricsRow* r = row_named(f.measures.metrics, comp);
             // Peaks are written as magnitudes, so a peak of -0.2 appears as 0.2 times the factor.
             return number_cell(r ? std::fabs(r->*p.field) * p.factor
                                  : kNotMeasured);
           }});
    }
  }
  struct Measure {
    const char* name;
    double MetricsRow::*field;
    const char* unit;
  };
  const Measure measures[] = {{"Arias", &MetricsRow::arias, "m/s"},
                              {"D5-75", &MetricsRow::d5_75, "s"},
                              {"D5-95", &MetricsRow::d5_95, "s"},
                              {"CAV", &MetricsRow::cav, "m/s"}};
  for (const Measure& m : measures) {
    // Arias, the durations and CAV keep the metrics' own units (factor 1), one column for each
    // name in kComponentNames.
    for (std::string_view comp : kComponentNames) {
      c.push_back(
          {std::string(m.name) + " " + std::string(comp) + " (" + m.unit + ")",
           [m, comp](const FolderMeasures& f) {
             return number_cell(
                 value_of(row_named(f.measures.metrics, comp), m.field, 1));
           }});
    }
  }
  // One cell naming every peak flagged as at an edge, space-separated, by component and then PGA,
  // PGV, PGD, e.g. "PGV_EW PGD_UD"; empty when there is none.
  c.push_back({"edge_peak", [](const FolderMeasures& f) {
                 std::string out;
                 for (std::string_view comp : kComponentNames) {
                   const MetricsRow* r = row_named(f.measures.metrics, comp);
                   if (!r) continue;
                   for (const auto& [at, name] :
                        {std::pair{r->pga_at_edge, "PGA"},
                         std::pair{r->pgv_at_edge, "PGV"},
                         std::pair{r->pgd_at_edge, "PGD"}}) {
                     if (!at) continue;
                     if (!out.empty()) out += ' ';
                     out += std::string(name) + "_" + std::string(comp);
                   }
                 }
                 return out;
               }});
  // All standard periods for RotD50 come first, then all of them again for RotD100, in the order
  // standard_periods() gives.
  for (std::string_view comp : {"RotD50", "RotD100"}) {
    for (double t : standard_periods()) {
      c.push_back({"PSA " + std::string(comp) + " " + period_name(t) + " (g)",
                   [comp, t](const FolderMeasures& f) {
                     for (const SpectrumRow& s : f.measures.metrics.spectra) {
                       // The period is matched with ==, so the spectra must carry the same doubles
                       // as standard_periods(); only ordinates at kDefaultDamping are used.
                       if (s.component == comp && s.ordinate.period == t &&
                           s.ordinate.damping == kDefaultDamping) {
                         return number_cell(s.ordinate.psa / kStandardGravity);
                       }
                     }
                     return std::string();
                   }});
    }
  }
  return c;
}

// The columns, made once (rows are written from several threads).
const std::vector<MeasureColumn>& measure_columns() {
  // A function-local static is initialised once, even when several threads reach it first; after
  // that the columns are only read.
  static const std::vector<MeasureColumn> columns = make_measure_columns();
  return columns;
}

constexpr std::string_view kIdentityHeading =
    "Record ID,Origin Time (UTC),Magnitude,Magnitude Type,"
    "Hypocentre Latitude (deg),Hypocentre Longitude (deg),"
    "Hypocentre Depth (km),Network,Station Code,Station Name,Location,"
    "Station Latitude (deg),Station Longitude (deg),"
    "Epicentral Distance (km),samples_from,processing,Damping,fL1 (Hz),"
    "fL2 (Hz),fH1 (Hz),fH2 (Hz),Lowest Usable Frequency (Hz),qa";

std::string identity_cells(const FolderMeasures& f) {
  const RecordIdentity id = identity_of(f.description);
  // Without corners, all four stay empty optionals and give four empty cells.
  std::array<std::optional<double>, 4> corners;
  if (f.corners) {
    for (std::size_t k = 0; k < 4; ++k) corners[k] = (*f.corners)[k];
  }
  // These cells must follow kIdentityHeading one for one; Damping is always kDefaultDamping, the
  // only damping the PSA columns take.
  const std::vector<std::string> cells = {
      text_cell(f.label),
      text_cell(id.origin_utc),
      number_cell(id.magnitude),
      text_cell(id.magnitude_type),
      number_cell(id.hypocentre_latitude),
      number_cell(id.hypocentre_longitude),
      number_cell(id.hypocentre_depth_km),
      text_cell(id.network),
      text_cell(id.station_code),
      text_cell(id.station_name),
      text_cell(id.location),
      number_cell(id.station_latitude),
      number_cell(id.station_longitude),
      number_cell(id.epicentral_distance_km),
      text_cell(samples_from_name(f.measures.samples_from)),
      text_cell(processing_name(f.measures)),
      number_cell(kDefaultDamping),
      number_cell(corners[0]),
      number_cell(corners[1]),
      number_cell(corners[2]),
      number_cell(corners[3]),
      number_cell(lowest_usable_frequency(f.corners)),
      text_cell(f.qa)};
  std::string out;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) out += ',';
    out += cells[k];
  }
  return out;
}

}  // namespace

std::optional<double> lowest_usable_frequency(
    const std::optional<std::array<double, 4>>& corners) {
  if (!corners) return std::nullopt;
  // Index 1 is fL2 in the fL1, fL2, fH1, fH2 order; corners {0.05, 0.1, 25, 30} give 0.1.
  return (*corners)[1];
}

std::string format_flatfile_heading() {
  std::string text(kIdentityHeading);
  // Headings come from the same list that format_flatfile_row reads, so the two stay in step.
  for (const MeasureColumn& c : measure_columns()) text += ',' + c.heading;
  text += '\n';
  return text;
}

std::string format_flatfile_row(const FolderMeasures& folder) {
  std::string text = identity_cells(folder);
  // The identity cells, then one cell per measure column, with each row built from its own folder
  // alone.
  for (const MeasureColumn& c : measure_columns()) text += ',' + c.cell(folder);
  text += '\n';
  return text;
}

// Each pointer must be non-null; rows follow the heading in the vector's order.
std::string format_flatfile(const std::vector<const FolderMeasures*>& rows) {
  std::string text = format_flatfile_heading();
  for (const FolderMeasures* f : rows) text += format_flatfile_row(*f);
  return text;
}

}  // namespace smproc::metrics
