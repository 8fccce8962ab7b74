// How a tool's heap serves its buffers, for speed. Only the speed of a
// tool depends on these: where the allocator or the system does otherwise,
// nothing else changes. Call them first in main(), before the work.
//
// A tool touches megabytes of fresh memory for a record (the files' text,
// the samples, the curves, the output text). On a virtual machine every
// first touch of a 4 KiB page can cost as much as ten microseconds; a
// 2 MiB huge page costs about what ten small ones do.
#ifndef SMPROC_TOOLS_COMMON_HEAP_TUNING_H_
#define SMPROC_TOOLS_COMMON_HEAP_TUNING_H_

#include <cstddef>

namespace smproc::tools {

// Buffers up to 64 MiB (a record's text, samples, curves and output text
// are a few hundred kilobytes to a few megabytes each) come from the heap
// (of the thread's arena), and freed ones stay there for the next instead
// of going back to the system, which would fault every page of the next
// one in afresh. The memory a tool holds is then the most it used at once
// in each arena.
void keep_freed_memory();

// The heap grows by at least `bytes` at a time, and the part not yet
// touched, from its first huge-page boundary on, is marked for huge pages
// (the first `bytes` of it; what the heap grows by later is not):
// the system backs memory with them (transparent huge pages in "madvise"
// mode) where a program marks it, but only in whole, aligned 2 MiB ranges
// not touched before the mark. For the main thread's heap.
void keep_heap_in_huge_pages(std::size_t bytes);

// For a thread of a pool, after keep_heap_in_huge_pages() in main(): the
// heap of the thread's own arena is marked for huge pages as it grows. The
// allocator gives each new thread an arena of its own while there are few,
// a region of 64 MiB on a 64 MiB boundary that it makes usable `bytes` at a
// time; a thread that shares the main heap marks nothing.
void keep_thread_heap_in_huge_pages();

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_HEAP_TUNING_H_
