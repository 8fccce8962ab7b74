// Small text helpers shared by the companion tools.
#ifndef SMPROC_TOOLS_COMMON_TEXT_H_
#define SMPROC_TOOLS_COMMON_TEXT_H_

#include <string_view>
#include <vector>

namespace smproc::tools {

// Blanks and tabs, the characters trim() removes.
inline constexpr std::string_view kBlanks = " \t";

// s without its leading and trailing blanks and tabs.
inline std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The words of s: the runs of characters between separators.
inline std::vector<std::string_view> words(
    std::string_view s, std::string_view separators = kBlanks) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t start = s.find_first_not_of(separators);
    if (start == std::string_view::npos) break;
    s.remove_prefix(start);
    const std::size_t end = s.find_first_of(separators);
    out.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return out;
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_TEXT_H_
