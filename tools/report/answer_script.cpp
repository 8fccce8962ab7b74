/*
 * Converts the answers returned by smproc's own script reader into the report's Processing:
 * corners, quantity, window start, waveform file name and measuring plan.
 */
#include "report/answer_script.h"

#include "run/processing_run.h"

namespace smproc::tools {

std::optional<Processing> read_answer_script(std::string_view text) {
  // Qualified so that it reaches smproc's reader rather than this function of the same name.
  const std::optional<RunAnswers> answers = smproc::read_answer_script(text);
  if (!answers) return std::nullopt;
  Processing p;
  if (const std::optional<BandPassCorners>& c = answers->corners) {
    p.corners = Corners{c->fl1, c->fl2, c->fh1, c->fh2};
  }
  // Any other operation leaves the quantity empty.
  if (answers->operation == 0) p.quantity = Quantity::kAcceleration;
  if (answers->operation == 1) p.quantity = Quantity::kVelocity;
  if (answers->operation == 2) p.quantity = Quantity::kDisplacement;
  if (answers->window) p.window_start = answers->window->start;
  p.waveform_file = answers->output_name;
  p.plan = metrics::processing_plan(*answers);
  return p;
}

}  // namespace smproc::tools
