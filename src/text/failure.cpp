#include "text/failure.h"

#include <utility>

namespace smproc {

Failure make_failure(std::string first_line, const FailureState& state) {
  std::vector<std::string> lines;
  lines.push_back(std::move(first_line));
  std::string where =
      "apparent state: unit " + std::to_string(unit_number(state.unit)) + " ";
  where += state.name ? "named " + *state.name : "(unnamed)";
  lines.push_back(std::move(where));
  if (state.layout) {
    lines.push_back("last format: " + std::string(*state.layout));
  }
  lines.push_back(std::string("lately ") +
                  (state.writing ? "writing" : "reading") +
                  " sequential formatted external IO");
  return Failure(std::move(lines));
}

}  // namespace smproc
