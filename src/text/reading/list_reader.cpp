#include "text/reading/list_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/reading/char_classes.h"
#include "text/reading/in_place_real.h"
#include "text/reading/repeat_cursor.h"
#include "text/reading/scanners.h"

namespace smproc {
namespace {

// The course of one list-style read after its start: fill() for each target
// in turn, then finish() for the rest of the record.
class ListRead {
 public:
  ListRead(CharSource& in, bool& end_flag, bool has_end_branch)
      : in_(in, end_flag), has_end_branch_(has_end_branch) {}

  ReadStatus fill(const ReadTarget& target);
  ReadStatus finish();

 private:
  ReadStatus end_met() const {
    return has_end_branch_ ? ReadStatus::kEndReached : ReadStatus::kListInEnd;
  }
  bool fill_real_in_place(const ReadTarget& target);
  ReadStatus begin_repeat(const ReadTarget& target, std::uint64_t count);
  ReadStatus take_copy(const ReadTarget& target);
  void copy_used();
  void pass_separator();

  Cursor in_;
  bool has_end_branch_;
  bool slashed_ = false;
  // The last thing taken from the input was a value, followed by nothing
  // but blanks and tabs: an end of the input here completes the read.
  bool after_value_ = false;
  std::uint64_t copies_left_ = 0;
  bool copies_null_ = false;
  std::string copy_chars_;  // the repeated value as it was read
  // When copy_chars_ could not hold the whole value: the value as the first
  // target took it, given to the copies of the same kind.
  bool copy_cut_ = false;
  ReadTarget first_{ReadTarget::Kind::kReal};
  int first_integer_ = 0;
  double first_real_ = 0.0;
  std::string first_text_;
};

ReadStatus ListRead::fill(const ReadTarget& target) {
  if (slashed_) return ReadStatus::kDone;
  if (copies_left_ > 0) return take_copy(target);
  if (target.kind == ReadTarget::Kind::kReal && fill_real_in_place(target)) {
    return ReadStatus::kDone;
  }
  int c = in_.get();
  while (is_blank(c) || c == kRecordEnd) c = in_.get();
  if (c == kInputEnd) return end_met();
  after_value_ = false;
  if (c == ',') return ReadStatus::kDone;
  if (c == '/') {
    slashed_ = true;
    return ReadStatus::kDone;
  }
  in_.unget();
  Found found = Found::kValue;
  std::uint64_t repeat = 0;
  const ReadStatus status = scan_value(in_, target, true, found, repeat);
  if (status == ReadStatus::kListInEnd) return end_met();
  if (status != ReadStatus::kDone) return status;
  if (found == Found::kRepeat) return begin_repeat(target, repeat);
  after_value_ = found == Found::kValue;
  pass_separator();
  return ReadStatus::kDone;
}

// Fills a real target from the in-place fast path when it can take the
// number; returns false, having taken nothing, when it cannot.
bool ListRead::fill_real_in_place(const ReadTarget& target) {
  CharSource* const source = in_.live();
  if (source == nullptr) return false;
  const std::optional<InPlaceReal> real =
      scan_real_in_place(source->buffered());
  if (!real) return false;
  *target.real = real->value;
  source->skip_buffered(real->length);
  after_value_ = real->after != InPlaceReal::After::kComma;
  if (real->after == InPlaceReal::After::kBytesEnd) pass_separator();
  return true;
}

// After "n*": either n null values (a separator or the end follows the
// star) or n copies of the value that follows, which this target takes first.
// The value's characters are kept so that each copy is read as the same
// characters for its own target; of a value longer than kMaxRecorded, the
// copies of the first target's kind take its value, and only the first
// kMaxRecorded characters are kept for a target of another kind.
ReadStatus ListRead::begin_repeat(const ReadTarget& target,
                                  std::uint64_t count) {
  const int c = in_.get();
  in_.unget();
  copies_left_ = count;
  copies_null_ = is_separator(c);
  if (!copies_null_) {
    Found found = Found::kValue;
    std::uint64_t unused = 0;
    copy_chars_.clear();
    in_.record_into(&copy_chars_);
    const ReadStatus status = scan_value(in_, target, false, found, unused);
    in_.record_into(nullptr);
    if (status == ReadStatus::kListInEnd) return end_met();
    if (status != ReadStatus::kDone) return status;
    copies_null_ = found == Found::kNull;
    copy_cut_ = in_.overflowed();
    if (copy_cut_) {
      first_ = target;
      if (target.integer != nullptr) first_integer_ = *target.integer;
      if (target.real != nullptr) first_real_ = *target.real;
      if (target.text != nullptr) first_text_ = *target.text;
    }
  }
  after_value_ = true;
  copy_used();
  return ReadStatus::kDone;
}

ReadStatus ListRead::take_copy(const ReadTarget& target) {
  if (!copies_null_ && copy_cut_ && target.kind == first_.kind &&
      target.text_length == first_.text_length) {
    if (target.integer != nullptr) *target.integer = first_integer_;
    if (target.real != nullptr) *target.real = first_real_;
    if (target.text != nullptr) *target.text = first_text_;
  } else if (!copies_null_) {
    Cursor copy(copy_chars_);
    Found found = Found::kValue;
    std::uint64_t unused = 0;
    const ReadStatus status = scan_value(copy, target, false, found, unused);
    if (status != ReadStatus::kDone) return status;
  }
  copy_used();
  return ReadStatus::kDone;
}

// Counts one copy as used; the separator after a repeated value is looked
// for only once its last copy is gone.
void ListRead::copy_used() {
  if (--copies_left_ == 0) pass_separator();
}

// Passes blanks and tabs after a value and takes one comma as its separator.
void ListRead::pass_separator() {
  int c = in_.get();
  while (is_blank(c)) c = in_.get();
  if (c == ',') {
    after_value_ = false;
  } else {
    in_.unget();
  }
}

// Skips the rest of the record up to and including its line end.
ReadStatus ListRead::finish() {
  bool blanks_only = true;
  for (;;) {
    const int c = in_.get();
    if (c == kRecordEnd) return ReadStatus::kDone;
    if (c == kInputEnd) {
      if (after_value_ && blanks_only) return ReadStatus::kDone;
      return has_end_branch_ ? ReadStatus::kEndReached : ReadStatus::kDone;
    }
    if (!is_blank(c)) blanks_only = false;
  }
}

// A read of real targets only, taken in one sweep over the record it starts
// on when that record is whole in the buffered bytes: a plain number for each
// target, as scan_real_in_place() takes it, then anything up to the line end,
// which the read skips. Returns false when any of that fails (a target of
// another kind, a record not yet buffered, a number the in-place scan leaves
// alone, a record with fewer numbers than targets); the read then goes the
// general way from its start. The targets assigned before such a failure
// have the values the general way gives them again from the same bytes.
bool read_record_in_place(CharSource& in, std::span<const ReadTarget> targets) {
  const std::string_view bytes = in.buffered();
  const std::size_t line_end = bytes.find('\n');
  if (line_end == std::string_view::npos) return false;
  const char* const p = bytes.data();
  const auto pass_blanks = [p](std::size_t i) {
    while (p[i] == ' ' || p[i] == '\t') ++i;  // stops at the line feed
    return i;
  };
  std::size_t at = 0;
  for (const ReadTarget& target : targets) {
    if (target.kind != ReadTarget::Kind::kReal) return false;
    // The common spelling, as scan_real_in_place() takes it, without
    // looking for line ends: the record's own line feed ends every run.
    std::size_t i = pass_blanks(at);
    const bool negative = p[i] == '-';
    if (is_sign(static_cast<unsigned char>(p[i]))) ++i;
    double magnitude = 0.0;
    const std::size_t length = bytes.size() - i >= kCommonSpellingBytes
                                   ? scan_common_spelling(p + i, magnitude)
                                   : 0;
    if (length != 0) {
      i = pass_blanks(i + length);
      if (p[i] == ',') ++i;
      *target.real = negative ? -magnitude : magnitude;
      at = i;
      continue;
    }
    const std::optional<InPlaceReal> real =
        scan_real_in_place(bytes.substr(at));
    // A number that ends past the line feed lies in a later record (the
    // blanks after a number never pass a line feed).
    if (!real || at + real->length > line_end) return false;
    *target.real = real->value;
    at += real->length;
  }
  in.skip_buffered(line_end + 1);
  return true;
}

}  // namespace

ReadStatus list_read(CharSource& in, bool& end_flag,
                     std::span<const ReadTarget> targets, bool has_end_branch) {
  if (end_flag) {
    return has_end_branch ? ReadStatus::kEndReached : ReadStatus::kReadStartEnd;
  }
  if (!targets.empty() && read_record_in_place(in, targets)) {
    return ReadStatus::kDone;
  }
  ListRead read(in, end_flag, has_end_branch);
  for (const ReadTarget& target : targets) {
    const ReadStatus status = read.fill(target);
    if (status != ReadStatus::kDone) return status;
  }
  return read.finish();
}

}  // namespace smproc
