// Small text helpers shared by the companion tools.
#ifndef SMPROC_TOOLS_COMMON_TEXT_H_
#define SMPROC_TOOLS_COMMON_TEXT_H_

#include <string_view>

namespace smproc::tools {

// Blanks and tabs, the characters trim() removes.
inline constexpr std::string_view kBlanks = " \t";

// s without its leading and trailing blanks and tabs.
inline std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_TEXT_H_
