/*
 * Replays a recorded value with '\n' as its line end, or reads the live input and appends each
 * character to the recording.
 */
#include "text/reading/repeat_cursor.h"

namespace smproc {

int Cursor::get_other() {
  if (in_ == nullptr) {
    const std::size_t at = pos_++;
    if (at >= recorded_.size()) return kInputEnd;
    const auto c = static_cast<unsigned char>(recorded_[at]);
    return c == '\n' ? kRecordEnd : c;
  }
  const int c = in_->get();
  if (c == kInputEnd) *end_flag_ = true;
  // recorded_last_ tells unget() whether to pop this character off the record; past kMaxRecorded
  // nothing is appended and overflowed_ is set instead.
  recorded_last_ = c != kInputEnd && record_->size() < kMaxRecorded;
  if (recorded_last_) {
    record_->push_back(c == kRecordEnd ? '\n' : static_cast<char>(c));
  } else if (c != kInputEnd) {
    overflowed_ = true;
  }
  return c;
}

}  // namespace smproc
