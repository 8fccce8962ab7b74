// The length the checks' transforms pad a series to.
#ifndef SMPROC_TOOLS_QUALITY_TRANSFORM_LENGTH_H_
#define SMPROC_TOOLS_QUALITY_TRANSFORM_LENGTH_H_

#include <cstddef>

namespace smproc::quality {

// The smallest power of two that is at least n and at least 2.
inline std::size_t power_of_two_at_least(std::size_t n) {
  std::size_t p = 2;
  while (p < n) p *= 2;
  return p;
}

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_TRANSFORM_LENGTH_H_
