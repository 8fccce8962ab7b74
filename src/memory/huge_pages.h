// Memory the system may back with huge pages (2 MiB each): one page fault
// then brings in 2 MiB instead of 4 KiB, and a short run spends much of its
// time beyond input and output in such faults.
//
// A block is a mapping of whole huge pages on a huge-page boundary, marked
// for huge pages (a hint: where the system has none, ordinary pages back
// it, touched one by one as usual). Finding the boundary takes one huge
// page more of address space for a moment; the block keeps only its own.
#ifndef SMPROC_MEMORY_HUGE_PAGES_H_
#define SMPROC_MEMORY_HUGE_PAGES_H_

#include <cstddef>

namespace smproc {

inline constexpr std::size_t kHugePageSize = std::size_t{1} << 21;

// `bytes` rounded up to whole huge pages.
constexpr std::size_t huge_page_rounded(std::size_t bytes) {
  return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

// A new block of huge_page_rounded(bytes) bytes, filled with zeros, or
// nullptr when the address space cannot be had (and always in a build with
// the address sanitizer, whose allocator then serves instead). REQUIRES:
// bytes > 0.
void* map_huge_pages(std::size_t bytes);

// Returns a block map_huge_pages(bytes) gave, with the same `bytes`.
void unmap_huge_pages(void* block, std::size_t bytes);

}  // namespace smproc

#endif  // SMPROC_MEMORY_HUGE_PAGES_H_
