// Buffered character input of one channel with one character of push-back.
//
// On input a line feed ends a record; a carriage return just before it
// belongs to the line end.
#ifndef SMPROC_TEXT_READING_CHAR_SOURCE_H_
#define SMPROC_TEXT_READING_CHAR_SOURCE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/reading/byte_source.h"

namespace smproc {

class CharSource {
 public:
  static constexpr int kLineEnd = -2;  // a line feed, with a CR before it
  static constexpr int kEnd = -1;      // the end of the input (or an error)

  explicit CharSource(ByteSource& source) : source_(&source) {}

  // Returns the next character (0..255), kLineEnd or kEnd.
  int get();
  // Gives back the character get() last returned; the next get() returns it
  // again. At most one character can be given back at a time.
  void unget();
  // The bytes read from the source and not yet taken, for a reader that
  // scans them in place; empty when a character has been given back. The
  // view is valid until the next get() or skip_buffered().
  std::string_view buffered() const {
    if (pushed_back_) return {};
    return std::string_view(buf_.get() + pos_, len_ - pos_);
  }
  // Takes the first n bytes of buffered(), as get() would have taken them.
  // REQUIRES: n <= buffered().size().
  void skip_buffered(std::size_t n) {
    pos_ += n;
    last_ = kEnd;
  }
  // True when the input ended because of a read error rather than its end.
  bool failed() const { return failed_; }
  std::string error_text() const { return source_->error_text(); }

 private:
  int raw_get();
  bool fill();

  static constexpr std::size_t kBufferSize = 1 << 16;

  ByteSource* source_;
  // Left as the memory was: only the bytes below len_ are ever read, and a
  // buffer that is not filled first touches no more memory than its input
  // needs (a console answer file of a few lines, one page).
  std::unique_ptr<char[]> buf_ =
      std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  int last_ = kEnd;
  bool pushed_back_ = false;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_CHAR_SOURCE_H_
