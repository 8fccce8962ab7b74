// The report page of a batch, a folder's part at a time.
#include "batch/batch_report.h"

#include <iostream>
#include <string>

#include "common/output_file.h"

namespace smproc::tools {

// The row and section spools lie in the page's folder. The settings come from the answer script,
// with auto_corners taken from the request.
BatchReport::BatchReport(const BatchReportRequest& request)
    : page_(request.page),
      settings_(report_settings_for(request.answers)),
      rows_(request.page.parent_path()),
      sections_(request.page.parent_path()) {
  settings_.auto_corners = request.auto_corners;
}

ReportFragment BatchReport::render(
    std::size_t index, const BatchJob& job,
    const metrics::FolderMeasures* measures) const {
  // The record is marked successful with an empty failure. The measures pointers point into
  // *measures, which must outlive this call.
  ReportRecord record{job.label, job.run_folder, true, ""};
  if (measures) {
    record.measures = &measures->measures;
    record.header = &measures->header;
    record.description = &measures->description;
  }
  // Parts are numbered from 1: job 0 is part 1.
  return render_report_fragment(record, settings_, index + 1);
}

ReportFragment BatchReport::render_failed(std::size_t index,
                                          const BatchJob& job,
                                          const RunOutcome& outcome) const {
  // The failure reads the reason and then each report line on a line of its own. For example, a
  // reason and two report lines give three lines.
  std::string failure = outcome.reason;
  for (const std::string& line : outcome.report) failure += "\n" + line;
  return render_report_fragment({job.label, job.run_folder, false, failure},
                                settings_, index + 1);
}

void BatchReport::add(const ReportFragment& part) {
  rows_.append(part.row);
  sections_.append(part.section);
  ++records_;
  // The counts are kept for the page head, made in write.
  if (part.failed) ++failed_;
}

bool BatchReport::write() const {
  // The head is made only now because it needs the final counts. The page is head, rows, middle,
  // sections and end, written in that order.
  const std::string head = report_page_head(settings_, records_, failed_);
  const std::string middle = report_page_middle();
  const std::string end = report_page_end();
  std::string err;
  if (!write_output_parts(page_, {head, &rows_, middle, &sections_, end},
                          &err)) {
    std::cerr << "smbatch: " << err << '\n';
    return false;
  }
  std::cout << "smbatch: report written to " << page_.string() << '\n';
  return true;
}

}  // namespace smproc::tools
