/*
 * Builds one failure report two ways from a FailureState: make_failure gathers its lines as
 * strings in a Failure to throw, and format_report writes the same lines, each with its line end,
 * into the caller's fixed buffer without allocating. Both give the unit and name line, a
 * last-format line only while a layout is current, and the direction line.
 */
#include "text/failure.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "text/layout.h"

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

std::size_t format_report(std::string_view first_line,
                          const FailureState& state, char* out,
                          std::size_t size) {
  std::size_t n = 0;
  // Copies no more than the room left, so n never exceeds size; once the buffer is full every
  // later piece is dropped and n stays the length written.
  const auto put = [&](std::string_view text) {
    const std::size_t k = std::min(text.size(), size - n);
    std::memcpy(out + n, text.data(), k);
    n += k;
  };
  char unit[16];
  const auto digits =
      std::to_chars(unit, unit + sizeof unit, unit_number(state.unit)).ptr;
  put(first_line);
  put(kLineEnd);
  put("apparent state: unit ");
  put(std::string_view(unit, static_cast<std::size_t>(digits - unit)));
  if (state.name != nullptr) {
    put(" named ");
    put(*state.name);
  } else {
    put(" (unnamed)");
  }
  put(kLineEnd);
  if (state.layout) {
    put("last format: ");
    put(*state.layout);
    put(kLineEnd);
  }
  put(state.writing ? "lately writing" : "lately reading");
  put(" sequential formatted external IO");
  put(kLineEnd);
  return n;
}

}  // namespace smproc
