// The automatic corners of one record folder, ready for its run: the
// folder's record files and description are read, the record judged
// (record_quality.h), and the record's own answer script made from the
// batch's (corner_script.h). Nothing is written here: the caller puts
// `answers` and `quality_json` beside the run's outputs, as
// kRecordAnswersFile and kQualityFile.
#ifndef SMPROC_TOOLS_QUALITY_FOLDER_JUDGEMENT_H_
#define SMPROC_TOOLS_QUALITY_FOLDER_JUDGEMENT_H_

#include <filesystem>
#include <string>

#include "quality/corner_rule.h"
#include "quality/corner_script.h"
#include "quality/quality_settings.h"

namespace smproc::quality {

struct FolderJudgement {
  Corners corners{};
  std::string qa;            // "" when the record passes
  std::string answers;       // the record's own answer script
  std::string quality_json;  // the text of quality.json
};

// Judges the record in `folder` for the batch's answers. Returns false
// with *err set when the record files or the description cannot be read.
bool judge_folder(const std::filesystem::path& folder,
                  const CornerScript& batch_answers, FolderJudgement* out,
                  std::string* err, const QualitySettings& settings = {});

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_FOLDER_JUDGEMENT_H_
