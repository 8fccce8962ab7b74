// The report of a failure, as the lines written on standard error.
//
// A failure report, line by line (each ending in CR LF when written):
//   invalid number: incomprehensible list input
//   apparent state: unit 5 (unnamed)
//   last format: list io                          (only while a layout is
//                                                  current)
//   lately reading sequential formatted external IO
#ifndef SMPROC_TEXT_FAILURE_H_
#define SMPROC_TEXT_FAILURE_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/unit.h"

namespace smproc {

// A failure of the run, thrown with its report and written by the run's top
// level.
class Failure : public std::runtime_error {
 public:
  explicit Failure(std::vector<std::string> lines)
      : std::runtime_error(lines.empty() ? "" : lines.front()),
        lines_(std::move(lines)) {}
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// What the report says about the statement that failed.
struct FailureState {
  Unit unit;
  const std::string* name;  // the file's name; nullptr for the console
  std::optional<std::string_view> layout;  // the current layout, if any
  bool writing;  // the direction of the most recent transfer statement
};

// The report whose first line is first_line.
Failure make_failure(std::string first_line, const FailureState& state);

// The same report as the text written on standard error (each line ending
// in the line end), put into out[0, size) without allocating memory, for a
// failure to get memory; what does not fit is dropped. Returns its length.
std::size_t format_report(std::string_view first_line,
                          const FailureState& state, char* out,
                          std::size_t size);

}  // namespace smproc

#endif  // SMPROC_TEXT_FAILURE_H_
