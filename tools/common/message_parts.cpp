/*
 * Builds the pieces of messages about bad input: the file-and-line prefix, a comma-joined list,
 * and a quoted excerpt cut to a given length.
 */
#include "common/message_parts.h"

#include "common/clean_text.h"

namespace smproc::tools {

std::string at(std::string_view name, std::size_t line) {
  return std::string(name) + ":" + std::to_string(line) + ": ";
}

std::string comma_list(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) {
    if (!s.empty()) s += ", ";
    s += item;
  }
  return s;
}

std::string quoted(std::string_view s, std::size_t shown) {
  std::string q = "\"";
  q += clean_text(s.substr(0, shown));
  // The mark tests the uncut length, so "abcdef" with shown 3 gives "abc..." in quotes.
  if (s.size() > shown) q += "...";
  return q + "\"";
}

}  // namespace smproc::tools
