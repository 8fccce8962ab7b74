#include "common/heap_tuning.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace smproc::tools {
namespace {

// The flags of the mapping that holds `address`, from /proc/self/smaps
// ("hg" marks memory for huge pages); empty when it is not found.
std::string mapping_flags(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= a && a < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

// Whether blocks of 1 MiB and 8 MiB, allocated now by this thread, lie in
// memory marked for huge pages and hold what is written to them. Small
// blocks may come from blocks freed before the heap was marked, so only
// blocks the heap's top serves, within its step, are asked for.
bool new_blocks_are_marked() {
  bool marked = true;
  for (const std::size_t size : {std::size_t{1} << 20, std::size_t{8} << 20}) {
    auto* const block = static_cast<unsigned char*>(std::malloc(size));
    if (block == nullptr) std::exit(2);
    block[0] = 1;
    block[size - 1] = 2;
    marked = marked && block[0] == 1 && block[size - 1] == 2 &&
             mapping_flags(block + size - 1).find(" hg") != std::string::npos;
  }
  return marked;
}

// Small blocks taken until the heap's free top spans a huge-page boundary,
// as it does now and then wherever the system happens to place the heap.
void spread_free_top_across_a_boundary() {
  constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
  for (int taken = 0; taken < 20'000; ++taken) {
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t top = end - mallinfo2().keepcost;
    if (((top + 64) & ~(huge_page - 1)) != ((end - 1) & ~(huge_page - 1))) {
      return;
    }
    auto* const block = static_cast<unsigned char*>(std::malloc(4000));
    if (block == nullptr) std::exit(2);
    block[0] = 1;
  }
  std::exit(3);
}

// In child processes: the calls change the allocator's settings for good.
// The heap's top as it is at start, and spanning a boundary.
TEST(HeapTuningTest, LaterBlocksAreMarkedForHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator has no heap top";
#endif
  for (const bool spread : {false, true}) {
    EXPECT_EXIT(
        {
          if (spread) spread_free_top_across_a_boundary();
          keep_freed_memory();
          keep_heap_in_huge_pages(std::size_t{16} << 20);
          std::exit(new_blocks_are_marked() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << (spread ? "free top spanning a boundary" : "heap as at start");
  }
}

// The same for a thread's own heap, after the thread marks it.
TEST(HeapTuningTest, AThreadsLaterBlocksAreMarkedForHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator has no arenas";
#endif
  EXPECT_EXIT(
      {
        keep_freed_memory();
        keep_heap_in_huge_pages(std::size_t{16} << 20);
        bool marked = false;
        std::thread worker([&marked] {
          keep_thread_heap_in_huge_pages();
          marked = new_blocks_are_marked();
        });
        worker.join();
        std::exit(marked ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace smproc::tools
