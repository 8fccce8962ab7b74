#include "report/answer_script.h"

#include "metrics/answer_plan.h"

namespace smproc::tools {

std::optional<Processing> read_answer_script(std::string_view text) {
  const std::optional<metrics::AnswerPlan> plan =
      metrics::read_answer_plan(text);
  if (!plan) return std::nullopt;
  Processing p;
  p.corners = plan->corners;
  if (plan->operation == 0) p.quantity = Quantity::kAcceleration;
  if (plan->operation == 1) p.quantity = Quantity::kVelocity;
  if (plan->operation == 2) p.quantity = Quantity::kDisplacement;
  p.window_start = plan->window_start;
  p.waveform_file = plan->waveform_file;
  return p;
}

}  // namespace smproc::tools
