// The exact powers of ten, shared by the decimal conversion of the reader
// and the field renderer.
#ifndef SMPROC_TEXT_POWERS_OF_TEN_H_
#define SMPROC_TEXT_POWERS_OF_TEN_H_

#include <array>

namespace smproc {

// 10^k is exactly a double for 0 <= k <= kExactPowers.
inline constexpr int kExactPowers = 22;

inline constexpr std::array<double, kExactPowers + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace smproc

#endif  // SMPROC_TEXT_POWERS_OF_TEN_H_
