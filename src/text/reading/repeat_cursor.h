// The characters a scan of list-style input reads: the live input of a read,
// or the recorded characters of a repeated value ("3*2.5") that is given
// again to a later target.
//
// On the live input, meeting the end sets the channel's end-of-input flag;
// while a recording is on, every character taken is appended to it (a line
// end as '\n', which never reaches a read as an ordinary character), up to
// kMaxRecorded characters.
#ifndef SMPROC_TEXT_READING_REPEAT_CURSOR_H_
#define SMPROC_TEXT_READING_REPEAT_CURSOR_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/reading/char_classes.h"
#include "text/reading/char_source.h"

namespace smproc {

// The most characters of a repeated value a recording keeps.
inline constexpr std::size_t kMaxRecorded = std::size_t{1} << 16;

class Cursor {
 public:
  Cursor(CharSource& in, bool& end_flag) : in_(&in), end_flag_(&end_flag) {}
  explicit Cursor(std::string_view recorded) : recorded_(recorded) {}

  int get() {
    if (in_ != nullptr && record_ == nullptr) {
      const int c = in_->get();
      if (c == kInputEnd) *end_flag_ = true;
      return c;
    }
    return get_other();
  }

  // Gives back the character get() last returned.
  void unget() {
    if (in_ == nullptr) {
      --pos_;
      return;
    }
    in_->unget();
    if (recorded_last_) record_->pop_back();
    recorded_last_ = false;
  }

  // The live input when nothing is being recorded, else nullptr.
  CharSource* live() const { return record_ == nullptr ? in_ : nullptr; }
  // The live input when the characters taken need not be recorded (nothing
  // is being recorded, or the recording is full), else nullptr.
  CharSource* unrecorded() const {
    return record_ == nullptr || overflowed_ ? in_ : nullptr;
  }

  // Starts (with a target string) or stops (with nullptr) recording.
  void record_into(std::string* record) {
    record_ = record;
    recorded_last_ = false;
    if (record != nullptr) overflowed_ = false;
  }
  // True when the last recording lost characters beyond kMaxRecorded.
  bool overflowed() const { return overflowed_; }

 private:
  // get() from the recorded characters, or from the live input while
  // recording.
  int get_other();

  CharSource* in_ = nullptr;
  bool* end_flag_ = nullptr;
  std::string* record_ = nullptr;
  bool recorded_last_ = false;  // only ever true while recording
  bool overflowed_ = false;
  std::string_view recorded_;
  std::size_t pos_ = 0;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_REPEAT_CURSOR_H_
