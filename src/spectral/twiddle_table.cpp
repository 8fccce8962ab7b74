#include "spectral/twiddle_table.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <vector>

#include "memory/huge_pages.h"

namespace smproc {
namespace {

// One table per length: index log2(n) for every power of two an int holds.
constexpr std::size_t kLengths = 31;

struct TableSlot {
  std::once_flag built;
  std::span<const Complex> factors;
  std::vector<Complex> owned;  // the factors, when not in the shared block
};

// Tables live as long as the process, so the large ones share one
// huge-page block while it has room: the tables of 16384 to 65536 fit in it
// together (896 KiB), and the table of 32768 (256 KiB) costs one page fault
// instead of 64. A smaller table costs fewer faults than a huge page takes
// to fill, and is an ordinary vector, as are longer tables and all of them
// where the block cannot be had. Returns an empty span when the block has
// no room.
std::span<Complex> block_storage(std::size_t count) {
  static Complex* const block =
      static_cast<Complex*>(map_huge_pages(kHugePageSize));
  static std::mutex mutex;
  static std::size_t used = 0;  // entries
  constexpr std::size_t kEntries = kHugePageSize / sizeof(Complex);
  const std::lock_guard<std::mutex> lock(mutex);
  if (block == nullptr || count > kEntries - used) return {};
  const std::span<Complex> storage(block + used, count);
  used += count;
  return storage;
}

void fill_forward_factors(std::span<Complex> w) {
  const int half = static_cast<int>(w.size());
  for (int j = 0; j < half; ++j) {
    const double angle =
        (static_cast<double>(-j) * kPai) / static_cast<double>(half);
    w[static_cast<std::size_t>(j)] = {std::cos(angle), std::sin(angle)};
  }
}

// The smallest table kept in the huge-page block, in bytes: 32 pages.
constexpr std::size_t kSmallestBlockTable = std::size_t{128} << 10;

void build(TableSlot& slot, int n) {
  const auto half = static_cast<std::size_t>(n / 2);
  std::span<Complex> storage;
  if (half * sizeof(Complex) >= kSmallestBlockTable) {
    storage = block_storage(half);
  }
  if (storage.empty()) {
    slot.owned.resize(half);
    storage = slot.owned;
  }
  fill_forward_factors(storage);
  slot.factors = storage;
}

}  // namespace

std::span<const Complex> shared_twiddle_table(int n) {
  assert(n >= 2 && std::has_single_bit(static_cast<unsigned>(n)));
  static std::array<TableSlot, kLengths> slots;
  TableSlot& slot = slots[static_cast<std::size_t>(
      std::countr_zero(static_cast<unsigned>(n)))];
  std::call_once(slot.built, [&slot, n] { build(slot, n); });
  return slot.factors;
}

}  // namespace smproc
