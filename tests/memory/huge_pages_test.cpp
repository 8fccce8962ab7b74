/*
 * Tests the huge-page helpers. huge_page_rounded rounds byte counts up to whole multiples of
 * kHugePageSize. map_huge_pages gives blocks that are aligned to that size, zero-filled and
 * writable over the whole rounded length, and unmap_huge_pages releases them given the requested
 * byte count.
 */
#include "memory/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace smproc {
namespace {

TEST(HugePagesTest, RoundsUpToWholeHugePages) {
  EXPECT_EQ(huge_page_rounded(1), kHugePageSize);
  EXPECT_EQ(huge_page_rounded(kHugePageSize), kHugePageSize);
  EXPECT_EQ(huge_page_rounded(kHugePageSize + 1), 2 * kHugePageSize);
}

// Blocks of several sizes start on a huge-page boundary, read as zeros and
// take writes through their whole rounded length.
TEST(HugePagesTest, BlocksAreAlignedZeroedAndWholeLength) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator serves instead";
#endif
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{3170304},
                                  2 * kHugePageSize}) {
    void* const block = map_huge_pages(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePageSize, 0u)
        << bytes;
    const auto* bytes_in = static_cast<const unsigned char*>(block);
    const std::size_t size = huge_page_rounded(bytes);
    EXPECT_TRUE(std::all_of(bytes_in, bytes_in + size,
                            [](unsigned char b) { return b == 0; }))
        << bytes;
    // Writing every byte and reading back the last one shows that the whole rounded length is
    // usable, not only the bytes requested.
    std::memset(block, 0x5a, size);
    EXPECT_EQ(bytes_in[size - 1], 0x5a) << bytes;
    unmap_huge_pages(block, bytes);
  }
}

}  // namespace
}  // namespace smproc
