#include "text/reading/char_source.h"

namespace smproc {

bool CharSource::fill() {
  if (at_end_) return false;
  const std::ptrdiff_t n = source_->read(buf_.get(), kBufferSize);
  if (n <= 0) {
    at_end_ = true;
    failed_ = n < 0;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  return true;
}

// A carriage return belongs to the line end only when a line feed follows
// it at once; before anything else, the end of the input included, it is an
// ordinary character.
int CharSource::raw_get() {
  if (pos_ == len_ && !fill()) return kEnd;
  const auto c = static_cast<unsigned char>(buf_[pos_++]);
  if (c == '\n') return kLineEnd;
  if (c == '\r') {
    if (pos_ == len_ && !fill()) return c;
    if (buf_[pos_] == '\n') {
      ++pos_;
      return kLineEnd;
    }
  }
  return c;
}

int CharSource::get() {
  if (pushed_back_) {
    pushed_back_ = false;
    return last_;
  }
  last_ = raw_get();
  return last_;
}

void CharSource::unget() { pushed_back_ = true; }

}  // namespace smproc
