/*
 * Reads one record folder and its description, judges the record, and fills a FolderJudgement with
 * the corners, the qa string, the answer script and the quality.json text.
 */
#include "quality/folder_judgement.h"

#include "common/record_description.h"
#include "metrics/record_folder.h"
#include "quality/event_context.h"
#include "quality/quality_file.h"
#include "quality/record_quality.h"

namespace smproc::quality {

bool judge_folder(const std::filesystem::path& folder,
                  const CornerScript& batch_answers, FolderJudgement* out,
                  std::string* err, const QualitySettings& settings) {
  metrics::RecordFolder record;
  // A read failure returns before *out is touched, so the caller's judgement keeps whatever it
  // held.
  if (!metrics::read_record_folder(folder, &record, err)) return false;
  tools::RecordDescription description;
  if (!tools::read_record_description(folder, &description, err)) {
    return false;
  }
  const RecordQuality q =
      assess_record(record.samples, event_context(description), settings);
  out->corners = q.corners;
  out->qa = q.qa();
  out->answers = batch_answers.with(q.corners);
  out->quality_json = quality_file_text(summarize(q, settings));
  return true;
}

}  // namespace smproc::quality
