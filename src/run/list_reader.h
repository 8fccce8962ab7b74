// Reading of console answers and record files: the list-style read and the
// 30-character name field.
//
// A list-style read fills its targets in order from the characters that
// follow, passing over blanks, tabs and line ends between values, and ends by
// skipping the rest of the record on which it stopped. A comma where a value
// is expected is a null value (the target keeps its value), a slash ends the
// read (this and later targets keep theirs), and "3*2.5" or "3*" repeat a
// value or a null value. Numbers: optional sign, digits, for reals an
// optional "." and fraction, an optional exponent ("e", "E", "d", "D" with
// optional sign and digits, or a sign directly followed by digits: "1.5-3" is
// 0.0015); only the first 40 significant digits count; the result is the
// double nearest the decimal value (an integer target takes it truncated
// toward zero).
//
// On input a line feed ends a record; a carriage return just before it
// belongs to the line end.
#ifndef SMPROC_RUN_LIST_READER_H_
#define SMPROC_RUN_LIST_READER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace smproc {

// Where the bytes of a channel come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buf. Returns the count read, 0 at the end of the
  // input, or -1 on an error (then error_text() says which).
  virtual std::ptrdiff_t read(char* buf, std::size_t n) = 0;
  virtual std::string error_text() const { return {}; }
};

// A ByteSource over bytes held in memory (tests, fuzzing).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override;

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Buffered character input of one channel with one character of push-back.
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
    return std::string_view(buf_).substr(pos_, len_ - pos_);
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

  ByteSource* source_;
  std::string buf_ = std::string(1 << 16, '\0');
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  int last_ = kEnd;
  bool pushed_back_ = false;
};

// One target of a list-style read.
struct ReadTarget {
  enum class Kind { kInteger, kReal, kText };
  Kind kind;
  int* integer = nullptr;       // kInteger
  double* real = nullptr;       // kReal
  std::string* text = nullptr;  // kText: stored padded/cut to text_length
  std::size_t text_length = 0;

  static ReadTarget of(int& v) {
    return {Kind::kInteger, &v, nullptr, nullptr, 0};
  }
  static ReadTarget of(double& v) {
    return {Kind::kReal, nullptr, &v, nullptr, 0};
  }
  static ReadTarget of(std::string& v, std::size_t length) {
    return {Kind::kText, nullptr, nullptr, &v, length};
  }
};

// How a read ended. Everything after kEndReached is a failure of the read.
enum class ReadStatus {
  kDone,             // returned normally
  kEndReached,       // the end of the input was met: take the end branch
  kInvalidNumber,    // "invalid number: incomprehensible list input"
  kInvalidInteger,   // "invalid integer: read unexpected character"
  kIntegerOverflow,  // "invalid integer: integer overflow"
  kExponentField,    // "exponent field: incomprehensible list input"
  kBadRepetition,    // "bad repetition count: incomprehensible list input"
  kListInEnd,        // "list in: end of file"
  kReadStartEnd,     // "read start: end of file"
  kFmtEnd,           // "fmt: end of file"
};

// The first line of the failure report for a failed read status.
std::string_view read_status_text(ReadStatus status);

// One list-style read. end_flag is the channel's end-of-input flag: when it
// is already set the read meets the end at once; the read sets it when it
// meets the end of the input. With has_end_branch, meeting the end returns
// kEndReached; without it, meeting the end at the start gives kReadStartEnd,
// meeting it while a value is still needed kListInEnd, and meeting it while
// the rest of the last record is skipped returns kDone. A value directly
// followed by the end of the input (blanks and tabs aside) is complete: the
// read returns kDone and sets end_flag.
ReadStatus list_read(CharSource& in, bool& end_flag,
                     std::span<const ReadTarget> targets, bool has_end_branch);

// The 30-character name field: takes the first 30 characters of one record as
// they stand (padded with blanks when the record is shorter), then skips the
// rest of the record. Returns kFmtEnd when the input ends before 30
// characters or a line end, kReadStartEnd when end_flag is already set.
inline constexpr std::size_t kNameFieldWidth = 30;
ReadStatus read_name_field(CharSource& in, bool& end_flag, std::string& name);

}  // namespace smproc

#endif  // SMPROC_RUN_LIST_READER_H_
