/*
 * Builds the batch report as one HTML page. The page holds a head with the summary and the table's
 * headings, one sortable row per record, the table's end, one section per record with notes and
 * inline SVG figures, and the sorting script. make_record_page gathers each record's description,
 * quality summary and measures. The add_*_cells helpers must append cells in the order columns()
 * lists the headings, or values land under the wrong headings. render_batch_report joins the parts
 * in order; the head, fragment, middle and end functions can also be called separately, in that
 * same order.
 */
#include "report/report.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "common/file_text.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "common/record_description.h"
#include "layout/record_files.h"
#include "metrics/record_folder.h"
#include "metrics/record_header.h"
#include "metrics/record_metrics.h"
#include "metrics/response_spectrum.h"
#include "metrics/units.h"
#include "metrics/waveform_file.h"
#include "plot/csv_table.h"
#include "plot/metric_plots.h"
#include "plot/plot_canvas.h"
#include "plot/plots.h"
#include "plot/snr_plot.h"
#include "plot/svg_document.h"
#include "quality/quality_file.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using metrics::kCentimetre;

// The damping of the PSA columns and of the response-spectrum figure. rotd50_psa_g matches
// ordinates against it and kReportPeriods by exact equality, so recomputed measures ask for this
// damping alone.
constexpr double kReportDamping = metrics::kDefaultDamping;
// The PSA columns' periods in order; columns() and add_measure_cells both walk this array, which
// keeps headings and cells aligned.
constexpr std::array<double, 3> kReportPeriods = {0.2, 1.0, 3.0};
// Stands for an absent measure: number_cell writes any non-finite value as a dash with an empty
// sort value.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The page's style: failed rows, missing and edge-peak cells and notes get their own colours, and
// headings show the sort direction. In print, each record's section starts a new page and the
// figure grid has two columns.
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 1.5em; color: #111; }
h1 { font-size: 1.4em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 2em; border-bottom: 1px solid #999; }
p.about { color: #333; margin-top: 0; }
table { border-collapse: collapse; font-size: 0.85em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
th { background: #eee; cursor: pointer; user-select: none; }
th[aria-sort="ascending"]::after { content: " ▲"; }
th[aria-sort="descending"]::after { content: " ▼"; }
tr.failed td { background: #fbe9e7; }
td.status { white-space: pre-line; }
td { max-width: 30em; overflow-wrap: break-word; }
td.missing { color: #777; font-style: italic; }
td.edge { background: #fff3cd; }
span.edge-mark { color: #b35900; }
p.edge-peak { background: #fff3cd; padding: 0.3em 0.5em; }
div.plots { display: grid; grid-template-columns: repeat(auto-fill, minmax(36em, 1fr)); gap: 0.5em 1.5em; }
figure { margin: 0.5em 0; }
figure svg { width: 100%; height: auto; }
@media print {
  body { margin: 0; font-size: 9pt; }
  th { cursor: auto; }
  th[aria-sort]::after { content: ""; }
  section { break-before: page; }
  h2 { margin-top: 0; }
  div.plots { grid-template-columns: 1fr 1fr; gap: 0.2em 1em; }
  figure { break-inside: avoid; margin: 0; }
}
)";

// Sorts the table when a heading is clicked: the first click sorts ascending, and a click on an
// ascending column sorts descending. Cells with an empty data-value sort after the rest in either
// direction, because nulls are compared before the order is flipped. A page address ending in
// "#sort=key" or "#sort=key-desc" clicks the heading with that data-key once or twice on load. It
// runs where report_page_end puts it, after the table.
constexpr std::string_view kScript = R"(
(function () {
  var table = document.getElementById("records");
  var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
  function key(cell, numeric) {
    var v = cell.getAttribute("data-value");
    if (v === "") return null;
    return numeric ? parseFloat(v) : v;
  }
  function sortBy(index, descending) {
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var numeric = heads[index].getAttribute("data-type") === "number";
    rows.sort(function (a, b) {
      var x = key(a.cells[index], numeric), y = key(b.cells[index], numeric);
      if (x === null || y === null) return (x === null) - (y === null);
      var order = numeric ? x - y : x.localeCompare(y);
      return descending ? -order : order;
    });
    rows.forEach(function (r) { body.appendChild(r); });
    heads.forEach(function (h) { h.removeAttribute("aria-sort"); });
    heads[index].setAttribute("aria-sort", descending ? "descending" : "ascending");
  }
  heads.forEach(function (h, i) {
    h.addEventListener("click", function () {
      sortBy(i, h.getAttribute("aria-sort") === "ascending");
    });
  });
  var wanted = /^#sort=([A-Za-z0-9_.]+?)(-desc)?$/.exec(location.hash);
  if (wanted) {
    heads.forEach(function (h) {
      if (h.getAttribute("data-key") !== wanted[1]) return;
      h.click();
      if (wanted[2]) h.click();
    });
  }
})();
)";

// The peaks of smproc's output in the table: displacement when the answer
// script integrates twice, else velocity.
bool shows_displacement(const ReportSettings& settings) {
  // Without an answer script this is false, so the table shows velocity.
  return settings.processing &&
         settings.processing->quantity == Quantity::kDisplacement;
}

// key becomes the heading's data-key, which a #sort anchor names; numeric sets data-type, which
// chooses numeric or text comparison.
struct Column {
  std::string key, heading;
  bool numeric;
};

// text goes into the page as it is, so it must already be escaped markup; value is escaped when it
// is written as data-value.
struct Cell {
  std::string text;
  std::string value;  // what it sorts by
  bool numeric = false;
  std::string css_class;
};

// A measure with three significant digits: a small value keeps its digits
// ("1.2e-06", never "0.000"), a large one is written out ("1690"), and an
// exact zero is "0".
Cell number_cell(double v) {
  // The sort value, short_number(v, 6), carries more precision than the three digits shown, so
  // rows that look equal still sort by their finer values.
  if (!std::isfinite(v)) return {"–", "", true, "number"};
  return {measure_number(v), short_number(v, 6), true, "number"};
}

// The component `name` as the record description tells of it.
const ComponentDescription* component_of(const RecordDescription& d,
                                         std::string_view name) {
  // The first described component of that name; null when the description has none, and the value
  // is then shown as it is.
  for (const ComponentDescription& c : d.components) {
    if (c.component == name) return &c;
  }
  return nullptr;
}

// A measure of one component; "missing" when the source had no such
// component (a vertical of zeros written on request).
Cell component_cell(const RecordDescription& d, std::string_view component,
                    double v) {
  const ComponentDescription* c = component_of(d, component);
  // A missing component hides its value. Its class is then no longer just "number", which also
  // keeps add_peak_cells from marking it.
  if (c && c->missing) return {"missing", "", true, "number missing"};
  return number_cell(v);
}

// The direction each horizontal points to, when it is not north and east:
// "NS at 43°, EW at 133°"; "" for north and east, or when not known.
std::string horizontal_directions(const RecordDescription& d) {
  std::string text;
  for (const auto& [name, north_or_east] :
       {std::pair<std::string_view, double>{"NS", 0},
        std::pair<std::string_view, double>{"EW", 90}}) {
    const ComponentDescription* c = component_of(d, name);
    if (!c || !c->azimuth_deg) continue;
    // The offset from the reference direction, folded into [0, 180), so a reversed axis counts as
    // aligned: an EW at 270° gives 0 and is not listed, while an NS at 43° is.
    const double off =
        std::fmod(std::abs(*c->azimuth_deg - north_or_east), 180);
    // Within half a degree either way counts as aligned.
    if (off < 0.5 || off > 179.5) continue;
    if (!text.empty()) text += ", ";
    text +=
        std::string(name) + " at " + general_number(*c->azimuth_deg, 4) + "°";
  }
  return text;
}

// "2018-01-24 10:51:00 UTC" from "2018-01-24T10:51:00Z".
std::string origin_text(const std::optional<std::string>& utc) {
  if (!utc) return "";
  std::string t = *utc;
  // A trailing Z and the T become spaces, trailing spaces are trimmed, and " UTC" is appended
  // whether or not they were there.
  if (!t.empty() && t.back() == 'Z') t.back() = ' ';
  const std::size_t at = t.find('T');
  if (at != std::string::npos) t[at] = ' ';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t + " UTC";
}

std::string corners_cell_text(const std::optional<Corners>& corners) {
  // Empty without corners; otherwise the corners in order, each written by short_number and joined
  // by '-'.
  if (!corners) return "";
  std::string text;
  for (const double f : *corners) {
    text += (text.empty() ? "" : "-") + short_number(f);
  }
  return text;
}

Cell text_cell(std::string text, std::string css_class = "") {
  // The sort value is the text itself; callers whose text is escaped or decorated reset value to
  // the raw one.
  return {text, text, false, std::move(css_class)};
}

std::string escape(std::string_view s) { return xml_escape(s); }

// An SVG document without its XML declaration, to stand in a page.
std::string inline_svg(const std::string& svg) {
  // Drops whatever precedes the <svg tag, such as an XML declaration; a text without the tag is
  // kept whole.
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? svg : svg.substr(start);
}

// Everything the page shows of one record.
struct RecordPage {
  // In the order columns() gives the headings.
  std::vector<Cell> cells;
  std::vector<std::string> figures;  // inline SVG
  std::vector<std::string> notes;    // what could not be shown, and why
  std::string edge_peaks;  // which peaks lie on an edge sample, if any
  std::string heading;
};

// A peak the table shows (in cm/s², cm/s or cm) and its edge flag.
struct PeakShown {
  std::string_view name;
  // Pointers to members, so one loop reads the value and the edge flag of PGA and of PGV or PGD
  // from each row.
  double metrics::MetricsRow::*value;
  bool metrics::MetricsRow::*at_edge;
};

// Shared by every edge-peak note and by the page's introduction.
constexpr std::string_view kEdgePeakMeaning =
    "it may come from the record's ends (an offset step left by the "
    "first-sample subtraction, a record cut during the shaking) rather than "
    "from the shaking";

constexpr std::string_view kEdgeMark =
    " <span class=\"edge-mark\" title=\"peak on the record's first or last "
    "sample\">⚑</span>";

// "⚑ Peak on the record's first or last sample: PGA NS, PGV NS; it may ...".
std::string edge_peak_note(const std::vector<std::string>& peaks) {
  std::string names;
  for (const std::string& p : peaks) {
    names += (names.empty() ? "" : ", ") + p;
  }
  // "Peak" or "Peaks" depending on the count, with the names joined by commas.
  return "⚑ " + std::string(peaks.size() == 1 ? "Peak" : "Peaks") +
         " on the record's first or last sample: " + names + "; " +
         std::string(kEdgePeakMeaning) + ".";
}

// The record's quality.json, when it can be read (else a note says why).
std::optional<quality::QualitySummary> read_quality(
    const fs::path& folder, std::vector<std::string>* notes) {
  const fs::path file = folder / quality::kQualityFile;
  std::string text, err;
  quality::QualitySummary s;
  // An unreadable file adds the reader's message as it is; a parse failure adds its message after
  // the file's path.
  if (!read_file_text(file, &text, &err)) {
    notes->push_back(err);
    return std::nullopt;
  }
  if (!quality::parse_quality_file(text, &s, &err)) {
    notes->push_back(file.string() + ": " + err);
    return std::nullopt;
  }
  // Each flag becomes a note of its name and reason, so the section says why the record was
  // flagged.
  for (const quality::FlagNote& n : s.flags) {
    notes->push_back(std::string(quality::flag_name(n.flag)) + ": " + n.why);
  }
  return s;
}

// The plot options every figure of the record starts from: its header, the
// run's band-pass, quantity and window start.
PlotOptions record_plot_options(const RecordInfo& info,
                                const ReportSettings& settings) {
  PlotOptions options;
  options.record = info;
  // Without an answer script the options keep their defaults: no corners, no quantity and no
  // window start.
  if (settings.processing) {
    options.corners = settings.processing->corners;
    options.quantity = settings.processing->quantity;
    options.t0 = settings.processing->window_start;
  }
  return options;
}

// The record's description (read already, or from its folder), with a note
// where it cannot be read and where its horizontals point elsewhere than
// north and east.
RecordDescription describe(const ReportRecord& record,
                           std::vector<std::string>* notes) {
  RecordDescription desc;
  std::string err;
  // A description already read takes precedence. A failed read leaves a default description and a
  // note, and the direction check then finds nothing to report.
  if (record.description) {
    desc = *record.description;
  } else if (!read_record_description(record.folder, &desc, &err)) {
    notes->push_back(err);
  }
  if (const std::string d = horizontal_directions(desc); !d.empty()) {
    notes->push_back("Horizontal components not north and east: " + d +
                     " (clockwise from north; not rotated).");
  }
  return desc;
}

// The measures of a record and what they were taken from
// ("full_rate.f64, processed").
struct PageMeasures {
  std::optional<metrics::RecordMetrics> metrics;
  std::string measured_from;

  void take(const metrics::RecordMeasures& m) {
    // Names the samples and the processing they were measured from; add_figures shows this as the
    // response spectrum's source.
    metrics = m.metrics;
    measured_from = std::string(metrics::samples_from_name(m.samples_from)) +
                    ", " + std::string(metrics::processing_name(m));
  }
  const metrics::MetricsRow* row(std::string_view component) const {
    if (!metrics) return nullptr;
    for (const auto& r : metrics->rows) {
      // The first row of that component; null without measures or without such a row.
      if (r.component == component) return &r;
    }
    return nullptr;
  }
  double rotd50_psa_g(double period) const {
    double psa = kNoValue;
    if (!metrics) return psa;
    for (const auto& s : metrics->spectra) {
      // Exact comparisons: only ordinates at a report period and the report damping qualify, and
      // if several match, the last one wins.
      if (s.component == "RotD50" && s.ordinate.period == period &&
          s.ordinate.damping == kReportDamping) {
        // Converted to g by dividing by standard gravity.
        psa = s.ordinate.psa / metrics::kStandardGravity;
      }
    }
    return psa;
  }
};

// Those the batch took, else taken here by the same function, from the same
// samples with the same plan; none for a failed run.
PageMeasures measure_for_page(const ReportRecord& record,
                              const ReportSettings& settings,
                              const std::optional<Corners>& corners,
                              std::vector<std::string>* notes) {
  PageMeasures measures;
  // A failed run gets no measures, so its measure cells show dashes, or "missing" for a missing
  // component.
  if (!record.succeeded) return measures;
  // Measures the batch already took are used as they are; the judged corners passed in do not
  // change them.
  if (record.measures) {
    measures.take(*record.measures);
    return measures;
  }
  metrics::RecordSamples samples;
  std::string err;
  // A read failure leaves the record without measures and adds a note.
  if (!metrics::read_record_samples(record.folder, &samples, &err)) {
    notes->push_back(err);
    return measures;
  }
  metrics::MeasureSettings how;
  if (settings.processing) how.plan = settings.processing->plan;
  // The judged corners replace the answer script's band-pass, but only when the script gave a
  // plan.
  if (how.plan && corners) how.plan->corners = *corners;
  // Only the report damping, the one that rotd50_psa_g and the response figure look for.
  how.dampings = {kReportDamping};
  measures.take(metrics::measure_record(samples, how));
  return measures;
}

// The station as the table shows it: its label, with the station's whole
// name when the description states one the label does not already say.
std::string station_text(const std::string& label,
                         const RecordDescription& desc) {
  const std::string name = desc.station.name.value_or("");
  // The label alone when the name is absent, equals the label or is the station code; e.g. label L
  // with name N gives "L — N", and an empty label gives N.
  if (name.empty() || name == label || name == desc.station.code) return label;
  return label.empty() ? name : label + " — " + name;
}

// The summary row's first cells: folder, station, status, magnitude, origin,
// distance, directions and (unless judged per record) the corners.
void add_identity_cells(const ReportRecord& record, const RecordInfo& info,
                        const RecordDescription& desc,
                        const ReportSettings& settings,
                        const std::optional<Corners>& corners, std::size_t n,
                        std::vector<Cell>* cells) {
  // The anchor matches the section id that render_report_fragment writes for the same n, which
  // links the row to its section.
  const std::string anchor = "r" + std::to_string(n);
  // The link shows the escaped label and sorts by the raw one.
  cells->push_back(
      {"<a href=\"#" + anchor + "\">" + escape(record.label) + "</a>",
       record.label, false, ""});
  cells->push_back(text_cell(escape(station_text(info.station, desc))));
  // Sorts by the station label, not by the longer text shown.
  cells->back().value = info.station;
  std::string status =
      record.succeeded ? "succeeded" : "failed: " + record.failure;
  cells->push_back(text_cell(escape(status), "status"));
  // Sorting groups rows by outcome alone; the failure message is shown but not compared.
  cells->back().value = record.succeeded ? "succeeded" : "failed";
  cells->push_back(number_cell(desc.event.magnitude.value_or(kNoValue)));
  cells->push_back(text_cell(escape(origin_text(desc.event.origin_time_utc))));
  // Sorts by the stored text rather than the reformatted one shown.
  cells->back().value = desc.event.origin_time_utc.value_or("");
  cells->push_back(number_cell(desc.epicentral_distance_km.value_or(kNoValue)));
  const std::string directions = horizontal_directions(desc);
  // "N, E" also stands when the azimuths are unknown, because horizontal_directions then returns
  // an empty text.
  cells->push_back(text_cell(escape(directions.empty() ? "N, E" : directions)));
  // With auto corners, the corners instead come after the durations, beside the QA cell, as
  // columns() orders them.
  if (!settings.auto_corners) {
    cells->push_back(text_cell(escape(corners_cell_text(corners))));
  }
}

// The peak cells (PGA and PGV or PGD per component), marking peaks on a
// first or last sample; returns the note naming them, if any.
std::string add_peak_cells(const RecordDescription& desc,
                           const PageMeasures& measures,
                           const ReportSettings& settings,
                           std::vector<Cell>* cells) {
  // PGA first, then PGV or PGD as the answer script's quantity says. The loops give PGA NS, EW,
  // UD, then the second peak's three, as columns() lists them.
  const PeakShown shown[] = {
      {"PGA", &metrics::MetricsRow::pga, &metrics::MetricsRow::pga_at_edge},
      shows_displacement(settings)
          ? PeakShown{"PGD", &metrics::MetricsRow::pgd,
                      &metrics::MetricsRow::pgd_at_edge}
          : PeakShown{"PGV", &metrics::MetricsRow::pgv,
                      &metrics::MetricsRow::pgv_at_edge}};
  std::vector<std::string> at_edge;
  for (const PeakShown& peak : shown) {
    for (std::string_view c : kComponentNames) {
      const auto* r = measures.row(c);
      // Absolute values scaled by kCentimetre into the headings' units; a component without a row
      // gives NaN, which is shown as a dash.
      cells->push_back(component_cell(
          desc, c, r ? std::abs(r->*peak.value) * kCentimetre : kNoValue));
      // Only a shown value is marked: a missing component's cell has another class.
      if (r && r->*peak.at_edge && cells->back().css_class == "number") {
        cells->back().css_class += " edge";
        cells->back().text += kEdgeMark;
        at_edge.push_back(std::string(peak.name) + " " + std::string(c));
      }
    }
  }
  // Empty when no shown peak lies on an edge sample, which leaves the section without the note.
  return at_edge.empty() ? std::string() : edge_peak_note(at_edge);
}

// The response-spectrum and duration cells, then the judged corners and
// quality flags when corners were judged per record.
void add_measure_cells(const RecordDescription& desc,
                       const PageMeasures& measures,
                       const std::optional<quality::QualitySummary>& judged,
                       const ReportSettings& settings,
                       std::vector<Cell>* cells) {
  // RotD50 PSA in g at each report period, then D5-95 for each component.
  for (double period : kReportPeriods) {
    cells->push_back(number_cell(measures.rotd50_psa_g(period)));
  }
  for (std::string_view c : kComponentNames) {
    const auto* r = measures.row(c);
    cells->push_back(component_cell(desc, c, r ? r->d5_95 : kNoValue));
  }
  // Without auto corners the row ends here; the answer script's corners were already added among
  // the identity cells.
  if (!settings.auto_corners) return;
  std::string corners;
  // The judged corners at four digits, joined by spaces. When quality.json could not be read, this
  // cell and the QA cell are empty, so the row keeps its column count.
  for (std::size_t k = 0; judged && k < judged->corners.size(); ++k) {
    if (k > 0) corners += ' ';
    corners += short_number(judged->corners[k], 4);
  }
  cells->push_back(text_cell(escape(corners)));
  cells->push_back(text_cell(escape(judged ? judged->qa : ""), "qa"));
}

// A column file of the run read as a table, or a note saying why not.
bool read_run_table(const fs::path& file, TableKind kind, ComponentTable* table,
                    std::vector<std::string>* notes) {
  std::string text;
  std::string err;
  // The table is parsed only if the file was read; err holds the message of whichever step failed.
  if (read_file_text(file, &text, &err) &&
      parse_component_table(file.string(), text, kind, table, &err)) {
    return true;
  }
  notes->push_back(err);
  return false;
}

// The record's figures: waveforms, Fourier spectra, signal and noise when
// judged, and the response spectrum.
void add_figures(const ReportRecord& record, const ReportSettings& settings,
                 PlotOptions options, const PageMeasures& measures,
                 const std::optional<quality::QualitySummary>& judged,
                 RecordPage* page) {
  // The waveform figure needs the answer script for its file name; each figure copies options, so
  // its title stays its own.
  if (settings.processing) {
    const fs::path file = record.folder / settings.processing->waveform_file;
    ComponentTable table;
    options.source = file.filename().string();
    if (read_run_table(file, TableKind::kWaveform, &table, &page->notes)) {
      PlotOptions waveform = options;
      waveform.title = "Waveforms";
      page->figures.push_back(render_waveform_svg(table, waveform));
    }
  }
  {
    ComponentTable table;
    options.source = std::string(kSpectrumFileName);
    // Set on the shared options, so the spectrum and every later figure start at 0 rather than at
    // the window start.
    options.t0 = 0;
    if (read_run_table(record.folder / kSpectrumFileName, TableKind::kSpectrum,
                       &table, &page->notes)) {
      // The smoothed curve is overlaid only when smoothing produced frequencies.
      const SmoothedSpectra smoothed =
          smooth_spectra(table, settings.smooth_bandwidth);
      PlotOptions spectrum = options;
      spectrum.title = "Fourier amplitude spectra";
      page->figures.push_back(render_spectrum_svg(
          table, spectrum, smoothed.table.x.empty() ? nullptr : &smoothed));
    }
  }
  // No figure when the summary holds fewer than two centres.
  if (judged && judged->spectra.frequencies.size() >= 2) {
    PlotOptions snr = options;
    snr.source = std::string(quality::kQualityFile);
    snr.title = "Signal and noise";
    page->figures.push_back(render_snr_svg(*judged, snr));
  }
  if (measures.metrics && !measures.metrics->spectra.empty()) {
    PlotOptions response = options;
    // The response figure drops the quantity and the corners; its source names what the measures
    // were taken from.
    response.quantity = std::nullopt;
    response.corners.reset();
    response.source = measures.measured_from;
    response.title = "Response spectrum";
    page->figures.push_back(render_response_svg(measures.metrics->spectra,
                                                kReportDamping, response));
  }
}

// The record's heading: its folder and the station and event it holds
// ("aom — AOM006, origin ..."), the folder said once where the line
// begins with it ("AOM006, origin ...").
std::string record_heading(const std::string& label,
                           const std::string& event_line) {
  if (event_line.empty()) return label;
  // The comma keeps a label that is only the start of the line's first word from counting as
  // already said.
  if (event_line.starts_with(label + ",")) return event_line;
  return label + " — " + event_line;
}

// Order matters here. The quality summary is read before measuring, because its corners replace
// the answer script's both in the figures and in any measures taken here. Cells are then appended
// heading by heading, and figures are drawn only for a run that succeeded.
RecordPage make_record_page(const ReportRecord& record,
                            const ReportSettings& settings, std::size_t n) {
  RecordPage page;
  // The header the batch passed, else one read from the folder.
  const RecordInfo info =
      record.header ? *record.header : read_record_info(record.folder);
  PlotOptions options = record_plot_options(info, settings);
  page.heading = record_heading(record.label, info.event_line());
  const RecordDescription desc = describe(record, &page.notes);
  std::optional<quality::QualitySummary> judged;
  if (settings.auto_corners) {
    judged = read_quality(record.folder, &page.notes);
    if (judged) options.corners = judged->corners;
  }
  const PageMeasures measures =
      measure_for_page(record, settings, options.corners, &page.notes);
  add_identity_cells(record, info, desc, settings, options.corners, n,
                     &page.cells);
  page.edge_peaks = add_peak_cells(desc, measures, settings, &page.cells);
  add_measure_cells(desc, measures, judged, settings, &page.cells);
  if (record.succeeded) {
    add_figures(record, settings, options, measures, judged, &page);
  }
  return page;
}

// Must list the headings in the order make_record_page appends cells; the keys are what a #sort
// anchor names.
std::vector<Column> columns(const ReportSettings& settings) {
  const bool dis = shows_displacement(settings);
  std::vector<Column> c = {{"folder", "Folder", false},
                           {"station", "Station", false},
                           {"status", "Run", false},
                           {"magnitude", "M", true},
                           {"origin", "Origin time (UTC)", false},
                           {"distance", "Distance (km)", true},
                           {"components", "Horizontals", false}};
  // The corners column sits here without auto corners and after the durations with them, matching
  // add_identity_cells and add_measure_cells.
  if (!settings.auto_corners) c.push_back({"corners", "Corners (Hz)", false});
  for (std::string_view k : kComponentNames) {
    c.push_back(
        {"pga_" + std::string(k), "PGA " + std::string(k) + " (gal)", true});
  }
  for (std::string_view k : kComponentNames) {
    c.push_back(
        {(dis ? "pgd_" : "pgv_") + std::string(k),
         (dis ? "PGD " : "PGV ") + std::string(k) + (dis ? " (cm)" : " (cm/s)"),
         true});
  }
  for (double p : kReportPeriods) {
    c.push_back(
        {"psa_" + short_number(p), "PSA " + short_number(p) + " s (g)", true});
  }
  for (std::string_view k : kComponentNames) {
    c.push_back(
        {"d595_" + std::string(k), "D5-95 " + std::string(k) + " (s)", true});
  }
  if (settings.auto_corners) {
    c.push_back({"corners", "Corners (Hz)", false});
    c.push_back({"qa", "QA", false});
  }
  return c;
}

}  // namespace

// An unreadable file, or a script that read_answer_script refuses, leaves processing empty. The
// report then shows velocity, no band-pass and no waveform figure, and the error text is dropped.
ReportSettings report_settings_for(const std::filesystem::path& answers) {
  ReportSettings settings;
  std::string text, err;
  if (read_file_text(answers, &text, &err)) {
    settings.processing = read_answer_script(text);
  }
  return settings;
}

ReportFragment render_report_fragment(const ReportRecord& record,
                                      const ReportSettings& settings,
                                      std::size_t n) {
  const RecordPage page = make_record_page(record, settings, n);
  ReportFragment fragment;
  // Lets render_batch_report count the failures for the head.
  fragment.failed = !record.succeeded;
  std::string& row = fragment.row;
  row = record.succeeded ? "<tr>" : "<tr class=\"failed\">";
  for (const Cell& cell : page.cells) {
    row += "<td";
    if (!cell.css_class.empty()) row += " class=\"" + cell.css_class + "\"";
    // The text goes in as it is, since it is already escaped or markup; the sort value is escaped
    // here.
    row += " data-value=\"" + escape(cell.value) + "\">" + cell.text + "</td>";
  }
  row += "</tr>\n";

  std::string& html = fragment.section;
  // The id is the target of the folder link in the row.
  html = "<section id=\"r" + std::to_string(n) + "\">\n<h2>" +
         escape(page.heading) + "</h2>\n";
  // A failed run's section states its failure; make_record_page drew no figures for it.
  if (!record.succeeded) {
    html += "<p class=\"failure\">The run failed: " + escape(record.failure) +
            "</p>\n";
  }
  // The edge-peak note comes before the other notes and has its own style.
  if (!page.edge_peaks.empty()) {
    html += "<p class=\"note edge-peak\">" + escape(page.edge_peaks) + "</p>\n";
  }
  for (const std::string& note : page.notes) {
    html += "<p class=\"note\">" + escape(note) + "</p>\n";
  }
  // The grid is opened and closed only around figures, so a section without any has no empty grid.
  if (!page.figures.empty()) html += "<div class=\"plots\">\n";
  for (const std::string& svg : page.figures) {
    html += "<figure>\n" + inline_svg(svg) + "</figure>\n";
  }
  if (!page.figures.empty()) html += "</div>\n";
  html += "</section>\n";
  return fragment;
}

std::string report_page_head(const ReportSettings& settings,
                             std::size_t records, std::size_t failed) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n";
  html += "<meta charset=\"utf-8\"/>\n<title>" + escape(settings.title) +
          "</title>\n<style>" + std::string(kStyle) +
          "</style>\n</head>\n<body>\n";
  // The counts come from the caller; "record" is singular only for exactly one.
  html += "<h1>" + escape(settings.title) + "</h1>\n<p class=\"about\">" +
          std::to_string(records) +
          (records == 1 ? " record, " : " records, ") + std::to_string(failed) +
          " failed.";
  if (settings.processing) {
    const Processing& p = *settings.processing;
    // Each part of the processing summary appears only when the answer script gives it.
    if (p.corners)
      html += " Processing: " + escape(corners_text(*p.corners)) + ".";
    if (p.quantity.has_value()) {
      html += " Waveforms: " + std::string(quantity_name(*p.quantity)) + " (" +
              escape(p.waveform_file) + ").";
    }
  }
  html +=
      " Peaks, PSA (RotD50, 5 % damping) and D5-95 are measured from each "
      "record's full-rate copy (else its record files), processed as the "
      "answers ask (offset, polarity, band-pass; velocity and displacement "
      "integrated from it), the same measures as metrics.csv and the "
      "flatfile. A peak marked ⚑ lies on the record's first or last sample: " +
      std::string(kEdgePeakMeaning) + ". Click a heading to sort.</p>\n";

  html += "<table id=\"records\">\n<thead><tr>";
  for (const Column& c : columns(settings)) {
    // data-key and data-type are what the sorting script reads from each heading.
    html += "<th data-key=\"" + c.key + "\" data-type=\"" +
            (c.numeric ? "number" : "text") + "\">" + escape(c.heading) +
            "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  return html;
}

// Closes the table; the sections follow it.
std::string report_page_middle() { return "</tbody>\n</table>\n"; }

std::string report_page_end() {
  // The script comes after the table and the sections, so the table exists when the script runs.
  return "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
}

std::string render_batch_report(const std::vector<ReportRecord>& records,
                                const ReportSettings& settings) {
  // Every fragment is rendered first, because the head states how many failed; records are
  // numbered from 1, giving the anchors r1, r2 and so on.
  std::vector<ReportFragment> fragments;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    fragments.push_back(render_report_fragment(records[i], settings, i + 1));
    failed += fragments.back().failed ? 1 : 0;
  }
  std::string html = report_page_head(settings, records.size(), failed);
  // All rows go into the table before any section follows it.
  for (const ReportFragment& f : fragments) html += f.row;
  html += report_page_middle();
  for (const ReportFragment& f : fragments) html += f.section;
  return html + report_page_end();
}

bool write_batch_report(const std::filesystem::path& path,
                        const std::vector<ReportRecord>& records,
                        const ReportSettings& settings, std::string* err) {
  const std::string html = render_batch_report(records, settings);
  // The result and err are write_output_file's.
  return write_output_file(path, html, err);
}

}  // namespace smproc::tools
