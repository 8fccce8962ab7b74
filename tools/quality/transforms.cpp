/*
 * Keeps one FFT plan per length and direction in each thread, built on first request and kept for
 * the thread's life.
 */
#include "quality/transforms.h"

#include <map>
#include <memory>
#include <utility>

namespace smproc::quality {

std::size_t power_of_two_at_least(std::size_t n) {
  // E.g. 0, 1 and 2 give 2; 1000 gives 1024.
  std::size_t p = 2;
  while (p < n) p *= 2;
  return p;
}

const FftPlan& plan_for(std::size_t n, int ind) {
  thread_local std::map<std::pair<std::size_t, int>, std::unique_ptr<FftPlan>>
      plans;
  // operator[] inserts a null pointer the first time a key is used, and the next line fills it;
  // later calls return the same plan.
  std::unique_ptr<FftPlan>& plan = plans[{n, ind}];
  if (!plan) plan = std::make_unique<FftPlan>(static_cast<int>(n), ind);
  return *plan;
}

}  // namespace smproc::quality
