/*
 * Follows an answer script question by question to recover an AnswerPlan. A Script cursor walks
 * the split lines and hands out one answer per non-blank line, four reals spread across lines, or
 * a whole raw line. read_answer_plan asks in smproc's order: polarity and the three negations,
 * filter and its corners, operator, the window's two answers, the skip, then the file name.
 * Because of that order, each answer is read only if the earlier ones call for it. Any missing or
 * malformed answer ends the read with nullopt.
 */
#include "metrics/answer_plan.h"

#include <charconv>
#include <vector>

#include "common/lines.h"
#include "common/text.h"

namespace smproc::metrics {
namespace {

// The longest file name smproc reads.
constexpr std::size_t kNameField = 30;

// The values of a line: separated by blanks or commas.
std::vector<std::string_view> values_of(std::string_view line) {
  std::vector<std::string_view> out;
  while (true) {
    // Blanks, tabs and commas all separate values, and a run of them counts as one separator, so
    // no empty values are ever produced.
    const std::size_t a = line.find_first_not_of(" \t,");
    if (a == std::string_view::npos) break;
    line.remove_prefix(a);
    const std::size_t b = line.find_first_of(" \t,");
    out.push_back(line.substr(0, b));
    if (b == std::string_view::npos) break;
    line.remove_prefix(b);
  }
  return out;
}

class Script {
 public:
  explicit Script(std::string_view text) : lines_(tools::split_lines(text)) {}

  // The first value of the next non-blank line ("0" for a null value).
  std::optional<std::string_view> next_value() {
    while (next_ < lines_.size()) {
      const std::string_view line = tools::trim(lines_[next_++]);
      if (line.empty()) continue;
      // A leading comma or slash is a null answer taken as 0, so ",5" answers 0, not 5.
      if (line.front() == ',' || line.front() == '/') return "0";
      // Only the first value answers; the rest of the line is ignored.
      return values_of(line).front();
    }
    return std::nullopt;
  }

  std::optional<int> next_int() {
    const std::optional<std::string_view> v = next_value();
    if (!v) return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // The whole value must be an integer, so "1.0" or "1x" is rejected.
    if (ec != std::errc() || end != v->data() + v->size()) return std::nullopt;
    return n;
  }

  // The first value of the next non-blank line as a number.
  std::optional<double> next_real() {
    const std::optional<std::string_view> v = next_value();
    if (!v) return std::nullopt;
    return real(*v);
  }

  // The next four values, taken from as many lines as they need.
  std::optional<std::array<double, 4>> next_four_reals() {
    std::array<double, 4> out{};
    std::size_t count = 0;
    while (count < out.size()) {
      if (next_ >= lines_.size()) return std::nullopt;
      // Lines are taken raw here, so blank lines simply yield no values. Values past the fourth
      // are dropped, and their line is still consumed.
      for (std::string_view v : values_of(lines_[next_++])) {
        if (count == out.size()) break;
        const std::optional<double> x = real(v);
        if (!x) return std::nullopt;
        out[count++] = *x;
      }
    }
    return out;
  }

  std::optional<std::string_view> next_line() {
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }

 private:
  static std::optional<double> real(std::string_view v) {
    double x = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return x;
  }

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

}  // namespace

std::optional<AnswerPlan> read_answer_plan(std::string_view script) {
  Script s(script);
  AnswerPlan plan;
  const std::optional<int> polarity = s.next_int();
  if (!polarity) return std::nullopt;
  // Only answer 1 asks the three negation questions, in NS, EW, UD order; any other answer leaves
  // all three false.
  if (*polarity == 1) {
    for (bool& negate : plan.negate) {
      const std::optional<int> answer = s.next_int();
      if (!answer) return std::nullopt;
      negate = *answer == 1;
    }
  }
  const std::optional<int> filter = s.next_int();
  if (!filter) return std::nullopt;
  if (*filter == 1) {
    plan.corners = s.next_four_reals();
    if (!plan.corners) return std::nullopt;
  }
  const std::optional<int> operation = s.next_int();
  if (!operation) return std::nullopt;
  plan.operation = *operation;
  const std::optional<int> cut = s.next_int();
  if (!cut) return std::nullopt;
  if (*cut == 1) {
    const std::optional<double> start = s.next_real();
    // The window's second answer is read only to move past it; only the start is kept.
    if (!start || !s.next_value()) return std::nullopt;
    plan.window_start = *start;
  }
  if (!s.next_int()) return std::nullopt;  // the skip
  const std::optional<std::string_view> name = s.next_line();
  if (!name) return std::nullopt;
  // The raw line is cut to 30 characters before trimming, so any text past column 30 is lost.
  const std::string_view file = tools::trim(name->substr(0, kNameField));
  if (file.empty()) return std::nullopt;
  plan.waveform_file = std::string(file);
  return plan;
}

ProcessingPlan processing_plan(const AnswerPlan& plan) {
  return {.negate = plan.negate, .corners = plan.corners};
}

}  // namespace smproc::metrics
