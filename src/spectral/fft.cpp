#include "spectral/fft.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>

#include "spectral/bit_reversal.h"

namespace smproc {
namespace {

// One plan per length and direction: index [ind > 0][log2(n)] for every
// power of two an int holds.
constexpr std::size_t kLengths = 31;

struct PlanSlot {
  std::once_flag built;
  std::optional<FftPlan> plan;
};

}  // namespace

const FftPlan& shared_fft_plan(int n, int ind) {
  assert(n >= 1 && std::has_single_bit(static_cast<unsigned>(n)));
  assert(ind == -1 || ind == 1);
  static std::array<std::array<PlanSlot, kLengths>, 2> slots;
  PlanSlot& slot = slots[ind > 0 ? 1 : 0][static_cast<std::size_t>(
      std::countr_zero(static_cast<unsigned>(n)))];
  std::call_once(slot.built, [&slot, n, ind] { slot.plan.emplace(n, ind); });
  return *slot.plan;
}

void wvfast(int n, std::span<Complex> a, int ind) {
  assert(valid_transform_length(n, a.size()));
  assert(ind == -1 || ind == 1);
  if (n <= 1) return;
  shared_fft_plan(n, ind).execute(a);
}

}  // namespace smproc
