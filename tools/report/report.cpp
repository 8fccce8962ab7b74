#include "report/report.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/file_text.h"
#include "common/number_format.h"
#include "common/output_file.h"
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

constexpr double kReportDamping = metrics::kDefaultDamping;
constexpr std::array<double, 3> kReportPeriods = {0.2, 1.0, 3.0};
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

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
figure { margin: 0.5em 0; }
figure svg { max-width: 100%; height: auto; }
)";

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
  return settings.processing &&
         settings.processing->quantity == Quantity::kDisplacement;
}

struct Column {
  std::string key, heading;
  bool numeric;
};

struct Cell {
  std::string text;
  std::string value;  // what it sorts by
  bool numeric = false;
  std::string css_class;
};

// A measure with a fixed number of decimals, so that a column lines up.
Cell number_cell(double v, int decimals) {
  if (!std::isfinite(v)) return {"–", "", true, "number"};
  return {fixed_number(v, decimals), short_number(v, 6), true, "number"};
}

Cell text_cell(std::string text, std::string css_class = "") {
  return {text, text, false, std::move(css_class)};
}

std::string escape(std::string_view s) { return xml_escape(s); }

// An SVG document without its XML declaration, to stand in a page.
std::string inline_svg(const std::string& svg) {
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? svg : svg.substr(start);
}

// Everything the page shows of one record.
struct RecordPage {
  std::vector<Cell> cells;
  std::vector<std::string> figures;  // inline SVG
  std::vector<std::string> notes;    // what could not be shown, and why
  std::string heading;
};

std::optional<metrics::ThreeComponents> read_processed(
    const fs::path& file, const std::string& unit_name,
    std::vector<std::string>* notes) {
  metrics::ThreeComponents series;
  std::string err;
  if (!metrics::read_waveform_file(file, &series, &err)) {
    notes->push_back(err);
    return std::nullopt;
  }
  const auto unit = metrics::find_unit(unit_name);
  if (!unit) {
    notes->push_back(file.filename().string() + ": unit not known");
    return std::nullopt;
  }
  series.scale(unit->to_si);
  return series;
}

// The record's quality.json, when it can be read (else a note says why).
std::optional<quality::QualitySummary> read_quality(
    const fs::path& folder, std::vector<std::string>* notes) {
  const fs::path file = folder / quality::kQualityFile;
  std::string text, err;
  quality::QualitySummary s;
  if (!read_file_text(file, &text, &err)) {
    notes->push_back(err);
    return std::nullopt;
  }
  if (!quality::parse_quality_file(text, &s, &err)) {
    notes->push_back(file.string() + ": " + err);
    return std::nullopt;
  }
  for (const quality::FlagNote& n : s.flags) {
    notes->push_back(std::string(quality::flag_name(n.flag)) + ": " + n.why);
  }
  return s;
}

RecordPage make_record_page(const ReportRecord& record,
                            const ReportSettings& settings, std::size_t n) {
  RecordPage page;
  const RecordInfo info = read_record_info(record.folder);
  PlotOptions options;
  options.record = info;
  if (settings.processing) {
    options.corners = settings.processing->corners;
    options.quantity = settings.processing->quantity;
    options.t0 = settings.processing->window_start;
  }
  page.heading = record.label +
                 (info.event_line().empty() ? "" : " — " + info.event_line());
  std::optional<quality::QualitySummary> judged;
  if (settings.auto_corners) {
    judged = read_quality(record.folder, &page.notes);
    if (judged) options.corners = judged->corners;
  }

  // The measures of the record itself.
  std::optional<metrics::RecordMetrics> measures;
  metrics::RecordFolder folder;
  std::string err;
  const std::string record_unit = info.unit.empty() ? "gal" : info.unit;
  const auto acc_unit = metrics::find_unit(record_unit);
  if (!record.succeeded) {
    // A failed run is listed with its reason; its files may be what failed.
  } else if (!metrics::read_record_folder(record.folder, &folder, &err)) {
    page.notes.push_back(err);
  } else if (!acc_unit ||
             acc_unit->quantity != metrics::Quantity::kAcceleration) {
    page.notes.push_back("record unit " + record_unit +
                         " is not an acceleration unit");
  } else {
    metrics::MetricsRequest request;
    folder.samples.scale(acc_unit->to_si);
    request.acceleration = folder.samples;
    request.dampings = {kReportDamping};
    const fs::path processed =
        settings.processing ? record.folder / settings.processing->waveform_file
                            : fs::path();
    if (record.succeeded && settings.processing &&
        (options.quantity == Quantity::kVelocity ||
         options.quantity == Quantity::kDisplacement)) {
      auto series = read_processed(
          processed, quantity_unit(record_unit, options.quantity), &page.notes);
      if (options.quantity == Quantity::kVelocity) request.velocity = series;
      if (options.quantity == Quantity::kDisplacement) {
        request.displacement = series;
      }
    }
    measures = metrics::compute_record_metrics(request);
  }

  const std::string anchor = "r" + std::to_string(n);
  page.cells.push_back(
      {"<a href=\"#" + anchor + "\">" + escape(record.label) + "</a>",
       record.label, false, ""});
  page.cells.push_back(text_cell(escape(info.station)));
  page.cells.back().value = info.station;
  std::string status =
      record.succeeded ? "succeeded" : "failed: " + record.failure;
  page.cells.push_back(text_cell(escape(status), "status"));
  page.cells.back().value = record.succeeded ? "succeeded" : "failed";
  auto row = [&](std::string_view component) -> const metrics::MetricsRow* {
    if (!measures) return nullptr;
    for (const auto& r : measures->rows) {
      if (r.component == component) return &r;
    }
    return nullptr;
  };
  for (std::string_view c : kComponentNames) {
    const auto* r = row(c);
    page.cells.push_back(
        number_cell(r ? std::abs(r->pga) * kCentimetre : kNoValue, 2));
  }
  for (std::string_view c : kComponentNames) {
    const auto* r = row(c);
    const double peak = !r                             ? kNoValue
                        : shows_displacement(settings) ? r->pgd
                                                       : r->pgv;
    page.cells.push_back(number_cell(std::abs(peak) * kCentimetre, 3));
  }
  for (double period : kReportPeriods) {
    double psa = kNoValue;
    if (measures) {
      for (const auto& s : measures->spectra) {
        if (s.component == "RotD50" && s.ordinate.period == period &&
            s.ordinate.damping == kReportDamping) {
          psa = s.ordinate.psa / metrics::kStandardGravity;
        }
      }
    }
    page.cells.push_back(number_cell(psa, 4));
  }
  for (std::string_view c : kComponentNames) {
    const auto* r = row(c);
    page.cells.push_back(number_cell(r ? r->d5_95 : kNoValue, 2));
  }
  if (settings.auto_corners) {
    std::string corners;
    for (std::size_t k = 0; judged && k < judged->corners.size(); ++k) {
      if (k > 0) corners += ' ';
      corners += short_number(judged->corners[k], 4);
    }
    page.cells.push_back(text_cell(escape(corners)));
    page.cells.push_back(text_cell(escape(judged ? judged->qa : ""), "qa"));
  }

  // The plots.
  if (!record.succeeded) return page;
  if (settings.processing) {
    const fs::path file = record.folder / settings.processing->waveform_file;
    std::string text;
    ComponentTable table;
    options.source = file.filename().string();
    if (read_file_text(file, &text, &err) &&
        parse_component_table(file.string(), text, TableKind::kWaveform, &table,
                              &err)) {
      page.figures.push_back(render_waveform_svg(table, options));
    } else {
      page.notes.push_back(err);
    }
  }
  {
    const fs::path file = record.folder / kSpectrumFileName;
    std::string text;
    ComponentTable table;
    options.source = std::string(kSpectrumFileName);
    options.t0 = 0;
    if (read_file_text(file, &text, &err) &&
        parse_component_table(file.string(), text, TableKind::kSpectrum, &table,
                              &err)) {
      const SmoothedSpectra smoothed =
          smooth_spectra(table, settings.smooth_bandwidth);
      page.figures.push_back(render_spectrum_svg(
          table, options, smoothed.table.x.empty() ? nullptr : &smoothed));
    } else {
      page.notes.push_back(err);
    }
  }
  if (judged && judged->spectra.frequencies.size() >= 2) {
    PlotOptions snr = options;
    snr.source = std::string(quality::kQualityFile);
    page.figures.push_back(render_snr_svg(*judged, snr));
  }
  if (measures && !measures->spectra.empty()) {
    PlotOptions response = options;
    response.quantity = std::nullopt;
    response.corners.reset();
    response.source = "record files";
    page.figures.push_back(
        render_response_svg(measures->spectra, kReportDamping, response));
  }
  return page;
}

std::vector<Column> columns(const ReportSettings& settings) {
  const bool dis = shows_displacement(settings);
  std::vector<Column> c = {{"folder", "Folder", false},
                           {"station", "Station", false},
                           {"status", "Run", false}};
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

ReportSettings report_settings_for(const std::filesystem::path& answers) {
  ReportSettings settings;
  std::string text, err;
  if (read_file_text(answers, &text, &err)) {
    settings.processing = read_answer_script(text);
  }
  return settings;
}

std::string render_batch_report(const std::vector<ReportRecord>& records,
                                const ReportSettings& settings) {
  std::vector<RecordPage> pages;
  for (std::size_t i = 0; i < records.size(); ++i) {
    pages.push_back(make_record_page(records[i], settings, i + 1));
  }
  std::size_t failed = 0;
  for (const auto& r : records) failed += r.succeeded ? 0 : 1;

  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n";
  html += "<meta charset=\"utf-8\"/>\n<title>" + escape(settings.title) +
          "</title>\n<style>" + std::string(kStyle) +
          "</style>\n</head>\n<body>\n";
  html += "<h1>" + escape(settings.title) + "</h1>\n<p class=\"about\">" +
          std::to_string(records.size()) +
          (records.size() == 1 ? " record, " : " records, ") +
          std::to_string(failed) + " failed.";
  if (settings.processing) {
    const Processing& p = *settings.processing;
    if (p.corners)
      html += " Processing: " + escape(corners_text(*p.corners)) + ".";
    if (p.quantity.has_value()) {
      html += " Waveforms: " + std::string(quantity_name(*p.quantity)) + " (" +
              escape(p.waveform_file) + ").";
    }
  }
  html +=
      " Peaks, PSA (RotD50, 5 % damping) and D5-95 are computed from the "
      "record files (acceleration, whole-record mean removed); PGV (PGD) "
      "from smproc's velocity (displacement) output. Click a heading to "
      "sort.</p>\n";

  html += "<table id=\"records\">\n<thead><tr>";
  for (const Column& c : columns(settings)) {
    html += "<th data-key=\"" + c.key + "\" data-type=\"" +
            (c.numeric ? "number" : "text") + "\">" + escape(c.heading) +
            "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    html += records[i].succeeded ? "<tr>" : "<tr class=\"failed\">";
    for (const Cell& cell : pages[i].cells) {
      html += "<td";
      if (!cell.css_class.empty()) html += " class=\"" + cell.css_class + "\"";
      html +=
          " data-value=\"" + escape(cell.value) + "\">" + cell.text + "</td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";

  for (std::size_t i = 0; i < pages.size(); ++i) {
    html += "<section id=\"r" + std::to_string(i + 1) + "\">\n<h2>" +
            escape(pages[i].heading) + "</h2>\n";
    if (!records[i].succeeded) {
      html +=
          "<p class=\"failure\">The run failed: " + escape(records[i].failure) +
          "</p>\n";
    }
    for (const std::string& note : pages[i].notes) {
      html += "<p class=\"note\">" + escape(note) + "</p>\n";
    }
    for (const std::string& svg : pages[i].figures) {
      html += "<figure>\n" + inline_svg(svg) + "</figure>\n";
    }
    html += "</section>\n";
  }
  html += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return html;
}

bool write_batch_report(const std::filesystem::path& path,
                        const std::vector<ReportRecord>& records,
                        const ReportSettings& settings, std::string* err) {
  const std::string html = render_batch_report(records, settings);
  return write_output_file(path, html, err);
}

}  // namespace smproc::tools
