#include "memory/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace smproc {

void* map_huge_pages(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer memory comes from its allocator, which
  // checks every access and obeys its allocation limits.
  (void)bytes;
  return nullptr;
#endif
  const std::size_t size = huge_page_rounded(bytes);
  const std::size_t span = size + kHugePageSize;
  void* const raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned =
      (start + kHugePageSize - 1) & ~std::uintptr_t{kHugePageSize - 1};
  const std::size_t head = aligned - start;
  if (head > 0) ::munmap(raw, head);
  const std::size_t tail = span - head - size;
  if (tail > 0) ::munmap(reinterpret_cast<char*>(aligned) + size, tail);
  void* const block = reinterpret_cast<void*>(aligned);
  ::madvise(block, size, MADV_HUGEPAGE);  // a hint; ignored where unknown
  return block;
}

void unmap_huge_pages(void* block, std::size_t bytes) {
  ::munmap(block, huge_page_rounded(bytes));
}

}  // namespace smproc
