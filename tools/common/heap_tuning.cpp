#include "common/heap_tuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

#include "memory/huge_pages.h"

namespace smproc::tools {

#ifdef __GLIBC__
namespace {

// The largest buffer served from the heap and kept there once freed.
constexpr int kKeptBufferBytes = 64 << 20;

// The region of a thread's arena: its size and alignment.
constexpr std::uintptr_t kArenaRegion = std::uintptr_t{1} << 26;

// The allocator's bookkeeping around a block: the size word before it, and
// the two words that head the free space at the heap's top.
constexpr std::uintptr_t kWord = sizeof(std::size_t);
constexpr std::uintptr_t kTopHeader = 2 * kWord;

}  // namespace

void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, kKeptBufferBytes);
  mallopt(M_TRIM_THRESHOLD, 2 * kKeptBufferBytes);
}

void keep_heap_in_huge_pages(std::size_t bytes) {
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // Held for the life of the process: address space up to the boundary
  // below, of which only the first page is touched.
  static void* filler = nullptr;
  if (filler != nullptr) return;
  // The heap's free top runs from `top` to the break. A block that takes
  // it up to just below the first huge-page boundary past the break leaves
  // the top's header below the boundary and everything above it untouched:
  // the heap grows past it by `bytes` for that block, and is marked from
  // there. A boundary inside the free top would be passed without growing,
  // and the memory grown later would go unmarked.
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t top = end - mallinfo2().keepcost;
  const std::uintptr_t boundary =
      (end + 4 * kTopHeader + kHugePageSize - 1) & ~(kHugePageSize - 1);
  filler = std::malloc(boundary - kTopHeader - top - kWord);
  if (filler == nullptr) return;
  const auto grown = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t marked_end = grown & ~(kHugePageSize - 1);
  if (marked_end > boundary) {
    madvise(reinterpret_cast<void*>(boundary), marked_end - boundary,
            MADV_HUGEPAGE);
  }
}

void keep_thread_heap_in_huge_pages() {
  // The thread's first block makes its arena, and lies in its region.
  void* const probe = std::malloc(1);
  if (probe == nullptr) return;
  const auto address = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  // The main heap lies below the break; the arenas' regions are mapped
  // apart from it, above.
  if (address < reinterpret_cast<std::uintptr_t>(sbrk(0))) return;
  madvise(reinterpret_cast<void*>(address & ~(kArenaRegion - 1)), kArenaRegion,
          MADV_HUGEPAGE);
}
#else
void keep_freed_memory() {}
void keep_heap_in_huge_pages(std::size_t) {}
void keep_thread_heap_in_huge_pages() {}
#endif

}  // namespace smproc::tools
