// Writing a whole buffer to a file descriptor.
#ifndef SMPROC_TEXT_WRITING_WRITE_ALL_H_
#define SMPROC_TEXT_WRITING_WRITE_ALL_H_

#include <atomic>
#include <cstddef>

namespace smproc {

// Writes all n bytes, going on after interrupted calls; returns false with
// errno set on an error. `progress`, when given, is advanced after every
// piece that reached the stream. Only async-signal-safe calls.
bool write_all(int fd, const char* p, std::size_t n,
               std::atomic<std::size_t>* progress = nullptr);

// Writes n bytes of complete records (each ending in a line feed), as
// write_all(). When a write fails after part of them reached a file, the
// file position goes back to the end of the last complete record written,
// so that a cut there leaves no part of a record. Only async-signal-safe
// calls.
bool write_records(int fd, const char* p, std::size_t n,
                   std::atomic<std::size_t>* progress = nullptr);

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_WRITE_ALL_H_
