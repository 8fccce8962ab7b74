/*
 * Standard output goes through an output slot that is attached to descriptor 1 and registered on
 * construction, and unregistered after a final flush on destruction.
 */
#include "text/writing/byte_sink.h"

#include <cerrno>
#include <cstring>

#include "text/process/interrupt.h"
#include "text/writing/write_all.h"

namespace smproc {

StdoutSink::StdoutSink() : slot_(new OutputSlot(OutputSlot::Kind::kConsole)) {
  attach_slot(*slot_, 1, is_regular_file(1));
  register_slot(*slot_);
}

StdoutSink::~StdoutSink() {
  flush();
  unregister_slot(*slot_);
}

bool StdoutSink::put(std::string_view records) {
  if (put_slot(*slot_, records)) return true;
  // errno is saved at once, so error_text() describes this failure even after later calls change
  // errno.
  errno_ = errno;
  return false;
}

bool StdoutSink::flush() {
  if (flush_slot(*slot_)) return true;
  errno_ = errno;
  return false;
}

std::string StdoutSink::error_text() const { return std::strerror(errno_); }

// Each put goes straight to descriptor 2 through write_all, with no progress counter.
bool StderrSink::put(std::string_view records) {
  return write_all(2, records.data(), records.size());
}

}  // namespace smproc
