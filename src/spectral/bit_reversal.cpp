#include "spectral/bit_reversal.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace smproc {
namespace {

// The byte b with its eight bits in reverse order, for every b.
constexpr std::array<unsigned char, 256> kReversedBytes = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((b >> bit) & 1u) << (7 - bit);
    table[b] = static_cast<unsigned char>(r);
  }
  return table;
}();

// i with its `bits` low-order bits in reverse order (0 < bits <= 31).
int reversed_bits(int i, int bits) {
  const auto u = static_cast<std::uint32_t>(i);
  const std::uint32_t r = std::uint32_t{kReversedBytes[u & 0xff]} << 24 |
                          std::uint32_t{kReversedBytes[(u >> 8) & 0xff]} << 16 |
                          std::uint32_t{kReversedBytes[(u >> 16) & 0xff]} << 8 |
                          std::uint32_t{kReversedBytes[u >> 24]};
  return static_cast<int>(r >> (32 - bits));
}

// Bit reversal of short lengths, pair by pair in increasing order of the
// lower position.
int reorder_directly(int n, int bits, std::span<Complex> a) {
  int exchanges = 0;
  for (int i = 0; i < n; ++i) {
    const int partner = reversed_bits(i, bits);
    if (i < partner) {
      std::swap(a[static_cast<std::size_t>(i)],
                a[static_cast<std::size_t>(partner)]);
      ++exchanges;
    }
  }
  return exchanges;
}

// Longer lengths are reordered in tiles of 2^kTileBits runs of 2^kTileBits
// neighbouring elements (16 runs of 16, 4 KiB).
constexpr int kTileBits = 4;

}  // namespace

bool valid_transform_length(int n, std::size_t size) {
  return n <= 1 || (std::has_single_bit(static_cast<unsigned>(n)) &&
                    static_cast<std::size_t>(n) <= size);
}

int reorder_bit_reversed(int n, std::span<Complex> a) {
  assert(valid_transform_length(n, a.size()));
  if (n <= 1) return 0;
  const int bits = std::countr_zero(static_cast<unsigned>(n));
  if (bits <= 2 * kTileBits) return reorder_directly(n, bits, a);
  // Position x is read as three bit fields (top, middle, low), the top and
  // low ones kTileBits wide; its partner is (reversed low, reversed middle,
  // reversed top). All positions of one middle value m form a tile of
  // 2^kTileBits runs of 2^kTileBits neighbours, and their partners form the
  // tile of the reversed middle, so the exchanges go tile by tile through
  // whole cache lines rather than all over the array. A tile whose middle
  // is its own reversal is exchanged within itself, each pair once.
  const int middle_bits = bits - 2 * kTileBits;
  const int top_shift = bits - kTileBits;
  constexpr int kSide = 1 << kTileBits;
  std::array<int, kSide> reversed_side;
  for (int v = 0; v < kSide; ++v) {
    reversed_side[static_cast<std::size_t>(v)] = reversed_bits(v, kTileBits);
  }
  int exchanges = 0;
  for (int m = 0; m < (1 << middle_bits); ++m) {
    const int partner_m = reversed_bits(m, middle_bits);
    if (partner_m < m) continue;  // exchanged from the other tile
    for (int top = 0; top < kSide; ++top) {
      const int x_row = top << top_shift | m << kTileBits;
      const int y_column =
          partner_m << kTileBits | reversed_side[static_cast<std::size_t>(top)];
      for (int low = 0; low < kSide; ++low) {
        const int x = x_row | low;
        const int y = reversed_side[static_cast<std::size_t>(low)]
                          << top_shift |
                      y_column;
        if (partner_m != m || x < y) {
          std::swap(a[static_cast<std::size_t>(x)],
                    a[static_cast<std::size_t>(y)]);
          ++exchanges;
        }
      }
    }
  }
  return exchanges;
}

}  // namespace smproc
