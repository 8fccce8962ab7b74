/*
 * Reads an answer script one non-blank line at a time. Each answer is taken as a number and
 * decides how many further numbers follow. The filter corners, output quantity, window start and
 * waveform file name are gathered into a Processing, and lines after the file name are ignored.
 */
#include "plot/answer_script.h"

#include <charconv>
#include <vector>

#include "common/lines.h"
#include "common/text.h"

namespace smproc::tools {
namespace {

// The script's lines that hold something, one at a time.
class Answers {
 public:
  explicit Answers(std::string_view text) {
    for (std::string_view line : split_lines(text)) {
      // Stored lines are views into `text`, so `text` must outlive the Answers object.
      if (!trim(line).empty()) lines_.push_back(trim(line));
    }
  }

  std::optional<std::string_view> next_line() {
    if (next_ == lines_.size()) return std::nullopt;
    return lines_[next_++];
  }

  // The line's values, split at blanks and commas.
  static std::vector<std::string_view> values(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
      // Runs of blanks and commas count as one separator. Example: "0.1, 0.2  25" gives "0.1",
      // "0.2" and "25".
      const std::size_t start = line.find_first_not_of(" \t,", i);
      if (start == std::string_view::npos) break;
      const std::size_t end =
          std::min(line.find_first_of(" \t,", start), line.size());
      out.push_back(line.substr(start, end - start));
      i = end;
    }
    return out;
  }

  std::optional<double> next_number() {
    const auto line = next_line();
    if (!line) return std::nullopt;
    // Only the first value on the line counts; the rest are ignored.
    return number(values(*line).front());
  }

  // The next n numbers, from as many lines as they take.
  std::optional<std::vector<double>> next_numbers(std::size_t n) {
    std::vector<double> out;
    while (out.size() < n) {
      const auto line = next_line();
      if (!line) return std::nullopt;
      for (std::string_view v : values(*line)) {
        // Values left on the last line once n are taken are dropped.
        if (out.size() == n) break;
        const auto x = number(v);
        if (!x) return std::nullopt;
        out.push_back(*x);
      }
    }
    return out;
  }

 private:
  static std::optional<double> number(std::string_view s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole value must be a number, so "1.5x" or "+1" fails.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
  }

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

}  // namespace

std::optional<Processing> read_answer_script(std::string_view text) {
  Answers answers(text);
  Processing p;
  const auto polarity = answers.next_number();
  if (!polarity) return std::nullopt;
  // A polarity of 1 takes three more lines, one per file, each of which must hold a number.
  for (int file = 0; *polarity == 1 && file < 3; ++file) {
    if (!answers.next_number()) return std::nullopt;
  }
  const auto filter = answers.next_number();
  if (!filter) return std::nullopt;
  if (*filter == 1) {
    const auto c = answers.next_numbers(4);
    if (!c) return std::nullopt;
    p.corners = Corners{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
  }
  const auto op = answers.next_number();
  if (!op) return std::nullopt;
  // Any other value leaves the default quantity.
  if (*op == 0) p.quantity = Quantity::kAcceleration;
  if (*op == 1) p.quantity = Quantity::kVelocity;
  if (*op == 2) p.quantity = Quantity::kDisplacement;
  const auto cut = answers.next_number();
  if (!cut) return std::nullopt;
  if (*cut == 1) {
    const auto w = answers.next_numbers(2);
    if (!w) return std::nullopt;
    // Of the two window numbers, only the first is kept.
    p.window_start = (*w)[0];
  }
  if (!answers.next_number()) return std::nullopt;  // skip
  // The whole trimmed line is the name, blanks and commas included.
  const auto name = answers.next_line();
  if (!name) return std::nullopt;
  p.waveform_file = std::string(*name);
  return p;
}

}  // namespace smproc::tools
