/*
 * `CornerScript::from` reads the batch's script into answers and gives them probe corners. It
 * renders the answers as the text before and after the corners' line, then reads the rendered
 * script back with the same corners. It is kept only when every answer matches. `with` splices any
 * corners line between the two parts, and `script_with_corners` does both steps at once.
 */
#include "quality/corner_script.h"

#include <charconv>
#include <tuple>
#include <utility>

#include "run/processing_run.h"
#include "run/run_summary.h"

namespace smproc::quality {
namespace {

std::string number(double v) {
  char buf[32];
  // `to_chars` without a precision writes the shortest text that reads back as the same double:
  // 0.125 gives "0.125".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The script of `a` (whose band-pass is on) around its corners' line.
std::pair<std::string, std::string> script_of(const RunAnswers& a) {
  std::string s;
  // The polarity answer is a single 0, or a 1 followed by one flag for each component.
  const bool any = a.reversed[0] || a.reversed[1] || a.reversed[2];
  s += any ? "1\n" : "0\n";
  if (any) {
    for (bool r : a.reversed) s += r ? "1\n" : "0\n";
  }
  // Band-pass on; the corners' line follows here, between the two parts.
  s += "1\n";
  std::string after = std::to_string(a.operation) + '\n';
  after += a.window ? "1\n" : "0\n";
  if (a.window) {
    after += number(a.window->start) + '\n' + number(a.window->duration) + '\n';
  }
  // The stride is written minus one, so stride 1 gives the skip answer 0; the read-back check
  // compares strides.
  after += std::to_string(a.stride - 1) + '\n';
  after += a.output_name + '\n';
  // The script ends with an empty line.
  after += '\n';
  return {s, after};
}

bool same_corners(const std::optional<BandPassCorners>& a,
                  const BandPassCorners& b) {
  return a && a->fl1 == b.fl1 && a->fl2 == b.fl2 && a->fh1 == b.fh1 &&
         a->fh2 == b.fh2;
}

bool same_window(const std::optional<TimeWindow>& a,
                 const std::optional<TimeWindow>& b) {
  // Two absent windows match; one absent window does not.
  if (!a || !b) return !a && !b;
  return a->start == b->start && a->duration == b->duration;
}

}  // namespace

std::string corners_line(const Corners& corners) {
  std::string out;
  for (double f : corners) {
    if (!out.empty()) out += ' ';
    out += number(f);
  }
  return out;
}

std::optional<CornerScript> CornerScript::from(std::string_view script) {
  std::optional<RunAnswers> answers = read_answer_script(script);
  if (!answers) return std::nullopt;
  // Any corners in order do for the check.
  const BandPassCorners probe{0.125, 0.25, 12.5, 25};
  answers->corners = probe;
  CornerScript out;
  std::tie(out.before_, out.after_) = script_of(*answers);
  const std::optional<RunAnswers> back =
      read_answer_script(out.with({0.125, 0.25, 12.5, 25}));
  if (!back || back->reversed != answers->reversed ||
      !same_corners(back->corners, probe) ||
      back->operation != answers->operation ||
      !same_window(back->window, answers->window) ||
      back->stride != answers->stride ||
      back->output_name != answers->output_name) {
    return std::nullopt;
  }
  return out;
}

std::string CornerScript::with(const Corners& corners) const {
  return before_ + corners_line(corners) + '\n' + after_;
}

std::optional<std::string> script_with_corners(std::string_view script,
                                               const Corners& corners) {
  const std::optional<CornerScript> s = CornerScript::from(script);
  if (!s) return std::nullopt;
  return s->with(corners);
}

}  // namespace smproc::quality
