/*
 * Writes the three sample vectors as one byte string of little-endian doubles: the first vector's
 * samples, then the second's, then the third's.
 */
#include "convert/full_rate_copy.h"

#include <bit>
#include <cstdint>

namespace smproc::tools {

std::string full_rate_bytes(const std::array<std::vector<double>, 3>& c) {
  std::string out;
  out.reserve(8 * (c[0].size() + c[1].size() + c[2].size()));
  if constexpr (std::endian::native == std::endian::little) {
    for (const std::vector<double>& x : c) {
      out.append(reinterpret_cast<const char*>(x.data()), 8 * x.size());
    }
    return out;
  }
  for (const std::vector<double>& x : c) {
    for (double v : x) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      // Shifting by 0, 8, …, 56 writes the lowest byte first, which gives little-endian order on
      // any host.
      for (int b = 0; b < 64; b += 8) {
        out.push_back(static_cast<char>((bits >> b) & 0xFF));
      }
    }
  }
  return out;
}

}  // namespace smproc::tools
