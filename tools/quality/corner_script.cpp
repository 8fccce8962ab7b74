#include "quality/corner_script.h"

#include <charconv>

#include "metrics/answer_plan.h"

namespace smproc::quality {

std::string corners_line(const Corners& corners) {
  std::string out;
  for (double f : corners) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    if (!out.empty()) out += ' ';
    out.append(buf, r.ptr);
  }
  return out;
}

std::optional<std::string> script_with_corners(std::string_view script,
                                               const Corners& corners) {
  const std::optional<metrics::AnswerPlan> plan =
      metrics::read_answer_plan(script);
  if (!plan) return std::nullopt;
  const std::size_t lf = script.find('\n');
  const std::string_view end =
      lf != std::string_view::npos && lf > 0 && script[lf - 1] == '\r' ? "\r\n"
                                                                       : "\n";
  std::string out(script.substr(0, plan->band_pass_begin));
  out += "1";
  out += end;
  out += corners_line(corners);
  out += end;
  out += script.substr(plan->band_pass_end);
  return out;
}

}  // namespace smproc::quality
