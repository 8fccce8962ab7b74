#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace smproc::tools {

bool parse_finite_number(std::string_view s, double* value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() &&
         std::isfinite(*value);
}

}  // namespace smproc::tools
