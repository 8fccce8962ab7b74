#include "batch/shard.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace smproc::tools {
namespace {

bool whole_number(std::string_view text, int* out) {
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() &&
         !text.empty() && text.front() != '-' && text.front() != '+';
}

}  // namespace

std::optional<Shard> parse_shard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Shard s;
  if (!whole_number(text.substr(0, slash), &s.index) ||
      !whole_number(text.substr(slash + 1), &s.count)) {
    return std::nullopt;
  }
  if (s.index < 1 || s.count < 1 || s.index > s.count) return std::nullopt;
  return s;
}

std::vector<std::string> shard_folders(std::vector<std::string> folders,
                                       const Shard& shard) {
  std::sort(folders.begin(), folders.end());
  std::vector<std::string> part;
  const auto count = static_cast<std::size_t>(shard.count);
  for (std::size_t i = static_cast<std::size_t>(shard.index - 1);
       i < folders.size(); i += count) {
    part.push_back(std::move(folders[i]));
  }
  return part;
}

}  // namespace smproc::tools
