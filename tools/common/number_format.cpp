#include "common/number_format.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace smproc::tools {
namespace {

constexpr int kMostDecimals = 17;

// Room for any double in any style used here: a sign, 309 integer digits,
// a point and kMostDecimals decimals, with margin.
constexpr std::size_t kRoom = 400;

template <typename... Format>
std::string formatted(double v, Format... format) {
  char buf[kRoom];
  const auto r = std::to_chars(buf, buf + kRoom, v, format...);
  if (r.ec != std::errc()) return "nan";  // cannot happen with kRoom
  return std::string(buf, r.ptr);
}

}  // namespace

std::string shortest_number(double v) { return formatted(v); }

char* write_shortest_number(char* first, double v) {
  const auto r = std::to_chars(first, first + kLongestShortestNumber, v);
  return r.ec == std::errc() ? r.ptr : first;  // cannot fail with that room
}

std::string fixed_number(double v, int decimals) {
  return formatted(v, std::chars_format::fixed,
                   std::clamp(decimals, 0, kMostDecimals));
}

std::string general_number(double v, int digits) {
  return formatted(v, std::chars_format::general, std::clamp(digits, 1, 17));
}

}  // namespace smproc::tools
