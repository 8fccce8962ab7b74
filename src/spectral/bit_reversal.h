// The reordering step of the program's transform (spectral/fft.h).
#ifndef SMPROC_SPECTRAL_BIT_REVERSAL_H_
#define SMPROC_SPECTRAL_BIT_REVERSAL_H_

#include <cstddef>
#include <span>

#include "spectral/complex.h"

namespace smproc {

// Exchanges elements 0..n-1 of a into bit-reversed order (the element at
// position t moves to the position whose log2(n) low bits are those of t
// reversed); the pairs are disjoint, so the order of the exchanges does not
// show. Returns the number of exchanges made. REQUIRES: n a power of two
// with n <= a.size(); n <= 1 exchanges nothing.
int reorder_bit_reversed(int n, std::span<Complex> a);

// Whether the reordering and the transform accept length n for an array of
// `size` elements: n <= 1, or a power of two no larger than size.
bool valid_transform_length(int n, std::size_t size);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_BIT_REVERSAL_H_
