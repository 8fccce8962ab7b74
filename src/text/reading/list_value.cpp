#include "text/reading/list_value.h"

#include <array>
#include <string>

#include "text/reading/byte_source.h"
#include "text/reading/char_source.h"
#include "text/reading/in_place_real.h"
#include "text/reading/list_reader.h"

namespace smproc {

std::optional<double> read_list_real(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  if (text.find_first_of(",/*\n\r ") != std::string_view::npos) {
    return std::nullopt;
  }
  // The in-place scan needs to see the character after the number.
  std::string padded(text);
  padded += ' ';
  const std::optional<InPlaceReal> fast = scan_real_in_place(padded);
  if (fast) {
    if (fast->after != InPlaceReal::After::kBytesEnd) return std::nullopt;
    return fast->value;
  }
  // A long or unusual spelling: the read itself, character by character.
  // What the read leaves of its record must be nothing.
  MemorySource source(text);
  CharSource in(source);
  bool end_flag = false;
  double value = 0.0;
  const std::array<ReadTarget, 1> target{ReadTarget::of(value)};
  if (list_read(in, end_flag, target, false) != ReadStatus::kDone ||
      !end_flag) {
    return std::nullopt;
  }
  return value;
}

}  // namespace smproc
