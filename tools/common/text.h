// Small text helpers shared by the companion tools.
#ifndef SMPROC_TOOLS_COMMON_TEXT_H_
#define SMPROC_TOOLS_COMMON_TEXT_H_

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace smproc::tools {

// Blanks and tabs, the characters trim() removes.
inline constexpr std::string_view kBlanks = " \t";

// Whether c is one of kBlanks.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// s without its leading and trailing blanks and tabs. (A plain loop: the
// readers trim every field of every record, and a search for either of two
// characters costs a call a character.)
inline std::string_view trim(std::string_view s) {
  std::size_t first = 0, last = s.size();
  while (first < last && is_blank(s[first])) ++first;
  while (last > first && is_blank(s[last - 1])) --last;
  if (first == last) return {};
  return s.substr(first, last - first);
}

// Whether a and b are the same text but for the case of ASCII letters.
inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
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
