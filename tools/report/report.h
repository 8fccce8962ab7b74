// The report of a batch: one self-contained HTML page (inline SVG, CSS and
// script; nothing fetched) with a table of every record's measures and,
// per record, its waveform, spectrum and response-spectrum plots (and, with
// automatic corners, its signal-to-noise plot).
//
// The measures are computed from the record files themselves (acceleration,
// whole-record mean removed): PGA per component, PSA of RotD50 at 0.2, 1 and
// 3 s (5 % damping) and D5-95 per component; PGV from smproc's waveform
// file when the answer script integrates once (PGD in its place when it
// integrates twice). A run that
// failed is listed with its reason, without measures or plots.
//
// The table (<table id="records">) sorts by a column when its heading is
// clicked (again: the other way). Opened as report.html#sort=KEY (or
// #sort=KEY-desc) the page clicks the heading of data-key KEY itself once
// loaded (twice for -desc). Cells carry their number in data-value; cells
// without a value sort last either way.
#ifndef SMPROC_TOOLS_REPORT_REPORT_H_
#define SMPROC_TOOLS_REPORT_REPORT_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/record_description.h"
#include "metrics/record_header.h"
#include "metrics/record_measures.h"
#include "report/answer_script.h"

namespace smproc::tools {

struct ReportRecord {
  std::string label;             // the folder as the user named it
  std::filesystem::path folder;  // the record files and smproc's outputs
  bool succeeded = false;
  std::string failure;  // why the run failed, when it did
  // Its measures when the batch took them already (smbatch --metrics,
  // on the run's worker); else the page takes them, by the same function.
  const metrics::RecordMeasures* measures = nullptr;
  // Its record files' header and its description as the measures read
  // them; else the page reads them from the folder.
  const metrics::RecordInfo* header = nullptr;
  const RecordDescription* description = nullptr;
};

struct ReportSettings {
  std::string title = "smbatch report";
  std::optional<Processing> processing;  // from the answer script
  double smooth_bandwidth = 40;          // Konno-Ohmachi b of the spectra
  // The records carry their own corners (smbatch --auto-corners): each
  // folder's quality.json gives its corners (in place of the script's), its
  // flags (columns Corners and QA) and its signal-to-noise plot.
  bool auto_corners = false;
};

// Settings with the processing the answer script at `answers` asks for
// (none when it cannot be read as one).
ReportSettings report_settings_for(const std::filesystem::path& answers);

// One record's part of the page: its row of the table and its section of
// notes and plots.
struct ReportFragment {
  std::string row;
  std::string section;
  bool failed = false;  // the record's run failed
};

// Renders the part of `record`, the n-th on the page (from 1). Safe to call
// from several threads on different records.
ReportFragment render_report_fragment(const ReportRecord& record,
                                      const ReportSettings& settings,
                                      std::size_t n);

// The page is its head (for `records` records, `failed` of them failed),
// the fragments' rows, its middle, their sections, and its end.
std::string report_page_head(const ReportSettings& settings,
                             std::size_t records, std::size_t failed);
std::string report_page_middle();
std::string report_page_end();

// The whole page of `records`.
std::string render_batch_report(const std::vector<ReportRecord>& records,
                                const ReportSettings& settings);

// Renders and writes the page. Returns false with *err set when it cannot
// be written.
bool write_batch_report(const std::filesystem::path& path,
                        const std::vector<ReportRecord>& records,
                        const ReportSettings& settings, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_REPORT_REPORT_H_
