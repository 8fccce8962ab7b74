// The report page of a batch, from its jobs, outcomes and measures.
#include "batch/batch_report.h"

#include <iostream>
#include <string>

#include "report/report.h"

namespace smproc::tools {

bool write_report(const BatchReportRequest& request,
                  const std::vector<BatchJob>& jobs, const BatchResult& result,
                  const RunMeasures* measures) {
  std::vector<ReportRecord> records;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RunOutcome& o = result.outcomes[i];
    std::string failure = o.reason;
    for (const std::string& line : o.report) failure += "\n" + line;
    records.push_back({jobs[i].label, jobs[i].run_folder,
                       o.status == RunStatus::kSucceeded, failure,
                       measures ? measures->measures_of(i) : nullptr});
  }
  ReportSettings settings = report_settings_for(request.answers);
  settings.auto_corners = request.auto_corners;
  std::string err;
  if (!write_batch_report(request.page, records, settings, &err)) {
    std::cerr << "smbatch: " << err << '\n';
    return false;
  }
  std::cout << "smbatch: report written to " << request.page.string() << '\n';
  return true;
}

}  // namespace smproc::tools
