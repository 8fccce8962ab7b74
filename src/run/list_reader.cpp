#include "run/list_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace smproc {

namespace {

constexpr int kRecordEnd = CharSource::kLineEnd;
constexpr int kInputEnd = CharSource::kEnd;

// Only this many significant digits of a number take part in its value.
constexpr int kMaxDigits = 40;
// The largest exponent a number may carry after its exponent letter or sign.
constexpr long long kMaxExponent = 99999999;
// The largest repeat count; anything above it is refused.
constexpr std::uint64_t kMaxRepeat = std::numeric_limits<std::int32_t>::max();

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_sign(int c) { return c == '+' || c == '-'; }
bool is_exponent_letter(int c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}
// The characters that end an unquoted text or stand after a null "3*".
bool is_separator(int c) {
  return is_blank(c) || c == ',' || c == '/' || c == kRecordEnd ||
         c == kInputEnd;
}

// Adds a digit to a repeat count; a count that is too large stays at
// kMaxRepeat + 1.
std::uint64_t add_count_digit(std::uint64_t count, int c) {
  return std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(c - '0'),
                                 kMaxRepeat + 1);
}

// The characters a scan reads: the live input of a read, or the recorded
// characters of a repeated value that is given again to a later target. On
// the live input, meeting the end sets the channel's end-of-input flag; while
// a recording is on, every character taken is appended to it (a line end as
// '\n', which never reaches a read as an ordinary character).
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

  // Starts (with a target string) or stops (with nullptr) recording.
  void record_into(std::string* record) {
    record_ = record;
    recorded_last_ = false;
  }

 private:
  // get() from the recorded characters, or from the live input while
  // recording.
  int get_other();

  CharSource* in_ = nullptr;
  bool* end_flag_ = nullptr;
  std::string* record_ = nullptr;
  bool recorded_last_ = false;  // only ever true while recording
  std::string_view recorded_;
  std::size_t pos_ = 0;
};

int Cursor::get_other() {
  if (in_ == nullptr) {
    const std::size_t at = pos_++;
    if (at >= recorded_.size()) return kInputEnd;
    const auto c = static_cast<unsigned char>(recorded_[at]);
    return c == '\n' ? kRecordEnd : c;
  }
  const int c = in_->get();
  if (c == kInputEnd) *end_flag_ = true;
  recorded_last_ = c != kInputEnd;
  if (recorded_last_) {
    record_->push_back(c == kRecordEnd ? '\n' : static_cast<char>(c));
  }
  return c;
}

// What a scan found where a value was expected.
enum class Found {
  kValue,   // a value, stored in the target
  kNull,    // a lone sign or point before a comma or slash: target unchanged
  kRepeat,  // a repeat count "n*"; the value (if any) follows
};

// A scanned number: its kept significant digits D and a power of ten P, the
// value being D * 10^P. While D has at most kHeldDigits digits it is held as
// an integer; only a longer D is spelled out in `digits`.
struct Decimal {
  static constexpr int kHeldDigits = 19;  // every 19-digit D is below 2^64

  std::uint64_t held = 0;    // D, while count <= kHeldDigits
  char digits[kMaxDigits];   // the kept digits, once count > kHeldDigits
  int count = 0;             // digits kept
  long long power = 0;       // P, before the written exponent is added
  long long int_digits = 0;  // significant digits before any point
  bool negative = false;

  void add_integer_digit(int c) {
    if (count == 0 && c == '0') return;
    ++int_digits;
    if (count < kMaxDigits) {
      keep(c);
    } else {
      ++power;  // dropped, but still a place of the magnitude
    }
  }
  void add_fraction_digit(int c) {
    if (count == 0 && c == '0') {
      --power;
    } else if (count < kMaxDigits) {
      keep(c);
      --power;
    }
  }
  // Writes the kept digits at out; returns their end.
  char* spell(char* out) const {
    const auto n = static_cast<std::size_t>(count);
    if (count > kHeldDigits) {
      std::memcpy(out, digits, n);
      return out + n;
    }
    std::uint64_t v = held;
    for (std::size_t i = n; i > 0; --i) {
      out[i - 1] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    return out + n;
  }

 private:
  void keep(int c) {
    if (count < kHeldDigits) {
      held = held * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      return;
    }
    if (count == kHeldDigits) spell(digits);
    digits[count++] = static_cast<char>(c);
  }
};

// Exact powers of ten: 10^k is a double for k <= kExactPowers.
constexpr int kExactPowers = 22;
constexpr double kPowersOfTen[kExactPowers + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Numbers of at most this many significant digits have D below 2^53.
constexpr int kMaxExactDigits = 15;

// The double nearest D * 10^power when D < 2^53 and |power| <=
// kExactPowers: D and 10^|power| are then exact doubles, and one
// multiplication or division rounds their exact product or quotient
// correctly. Returns false, leaving v alone, for other numbers.
bool exact_small_decimal(std::uint64_t digits, long long power, double& v) {
  if (digits >= (std::uint64_t{1} << 53) || power > kExactPowers ||
      power < -kExactPowers) {
    return false;
  }
  const auto exact = static_cast<double>(digits);
  v = power >= 0 ? exact * kPowersOfTen[power] : exact / kPowersOfTen[-power];
  return true;
}

// exact_small_decimal() for the kept digits of d.
bool exact_small_decimal(const Decimal& d, long long power, double& v) {
  return d.count <= kMaxExactDigits && exact_small_decimal(d.held, power, v);
}

// The double nearest D * 10^(P + exponent), the digits beyond the kept ones
// having been dropped, not rounded. Overflow gives an infinity, underflow
// below the smallest denormal a zero, both with the number's sign.
double to_double(const Decimal& d, long long exponent) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double v = 0.0;
  const long long power = d.power + exponent;
  const long long magnitude = power + d.count;  // value < 10^magnitude
  if (d.count == 0 || magnitude < -330) {
    v = 0.0;
  } else if (magnitude > 310) {
    v = kInf;
  } else if (exact_small_decimal(d, power, v)) {
    // v is the correctly rounded value, as the conversion below would give.
  } else {
    char text[kMaxDigits + 32];
    char* end = d.spell(text);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, power).ptr;
    const auto result = std::from_chars(text, end, v);
    if (result.ec == std::errc::result_out_of_range) {
      v = magnitude > 0 ? kInf : 0.0;
    }
  }
  return d.negative ? -v : v;
}

// The 32-bit value of an integer scanned without point or exponent.
ReadStatus to_integer(const Decimal& d, int& out) {
  if (d.int_digits > 10) return ReadStatus::kIntegerOverflow;
  // At most 10 digits: D is held.
  auto v = static_cast<long long>(d.held);
  if (d.negative) v = -v;
  if (v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max()) {
    return ReadStatus::kIntegerOverflow;
  }
  out = static_cast<int>(v);
  return ReadStatus::kDone;
}

// Reads the digits of an exponent whose letter and sign have been taken; c
// is the character after them. Leaves the first character after the digits
// in c.
ReadStatus scan_exponent_digits(Cursor& in, int& c, bool negative,
                                long long& exponent) {
  if (!is_digit(c)) return ReadStatus::kExponentField;
  long long e = 0;
  for (; is_digit(c); c = in.get()) {
    e = e * 10 + (c - '0');
    if (e > kMaxExponent) return ReadStatus::kExponentField;
  }
  exponent = negative ? -e : e;
  return ReadStatus::kDone;
}

// Reads an optional exponent after the digits of a number: a letter with an
// optional sign, or a sign alone; both need digits. An integer target refuses
// either form.
ReadStatus scan_exponent(Cursor& in, int& c, bool integer,
                         long long& exponent) {
  const bool letter = is_exponent_letter(c);
  if (!letter && !is_sign(c)) return ReadStatus::kDone;
  if (integer) return ReadStatus::kInvalidInteger;
  if (letter) c = in.get();
  bool negative = false;
  if (is_sign(c)) {
    negative = c == '-';
    c = in.get();
  }
  return scan_exponent_digits(in, c, negative, exponent);
}

// Scans a number (or a repeat count, when allowed) into an integer or real
// target. The number ends at the first character that cannot continue it,
// which stays for what follows.
ReadStatus scan_number(Cursor& in, const ReadTarget& target, bool allow_repeat,
                       Found& found, std::uint64_t& repeat) {
  const bool integer = target.kind == ReadTarget::Kind::kInteger;
  Decimal d;
  bool any_digit = false;
  int c = in.get();
  const bool has_sign = is_sign(c);
  if (has_sign) {
    d.negative = c == '-';
    c = in.get();
  }
  for (; is_digit(c); c = in.get()) {
    any_digit = true;
    d.add_integer_digit(c);
  }
  // The digits so far as a repeat count: their value, or kMaxRepeat + 1 for
  // anything larger.
  repeat = d.count > 10 ? kMaxRepeat + 1
                        : std::min<std::uint64_t>(d.held, kMaxRepeat + 1);
  if (c == '*' && allow_repeat) {
    if (has_sign || !any_digit || repeat == 0 || repeat > kMaxRepeat) {
      return ReadStatus::kBadRepetition;
    }
    found = Found::kRepeat;
    return ReadStatus::kDone;
  }
  const bool has_point = c == '.';
  if (has_point) {
    if (integer) return ReadStatus::kInvalidInteger;
    for (c = in.get(); is_digit(c); c = in.get()) {
      any_digit = true;
      d.add_fraction_digit(c);
    }
  }
  if (!any_digit) {
    if ((has_sign || has_point) && (c == ',' || c == '/')) {
      in.unget();
      found = Found::kNull;
      return ReadStatus::kDone;
    }
    return ReadStatus::kInvalidNumber;
  }
  long long exponent = 0;
  const ReadStatus status = scan_exponent(in, c, integer, exponent);
  if (status != ReadStatus::kDone) return status;
  in.unget();
  found = Found::kValue;
  if (integer) return to_integer(d, *target.integer);
  *target.real = to_double(d, exponent);
  return ReadStatus::kDone;
}

// Reads a quoted text after its opening quote: up to the matching quote, a
// doubled quote standing for one, line ends left out. Returns kListInEnd
// when the input ends inside the quotes.
ReadStatus scan_quoted(Cursor& in, int quote, std::string& value) {
  for (;;) {
    int c = in.get();
    if (c == kInputEnd) return ReadStatus::kListInEnd;
    if (c == kRecordEnd) continue;
    if (c == quote) {
      c = in.get();
      if (c != quote) {
        in.unget();
        return ReadStatus::kDone;
      }
    }
    value.push_back(static_cast<char>(c));
  }
}

// Scans a text value (or a repeat count, when allowed) into a text target,
// stored left-justified, padded with blanks and cut to the target's length.
// Returns kListInEnd when the input ends inside quotes.
ReadStatus scan_text(Cursor& in, const ReadTarget& target, bool allow_repeat,
                     Found& found, std::uint64_t& repeat) {
  std::string value;
  int c = in.get();
  if (c == '\'' || c == '"') {
    const ReadStatus status = scan_quoted(in, c, value);
    if (status != ReadStatus::kDone) return status;
  } else {
    bool all_digits = true;
    repeat = 0;
    for (; !is_separator(c); c = in.get()) {
      if (c == '*' && allow_repeat && all_digits && !value.empty()) {
        if (repeat == 0 || repeat > kMaxRepeat) {
          return ReadStatus::kBadRepetition;
        }
        found = Found::kRepeat;
        return ReadStatus::kDone;
      }
      if (is_digit(c)) {
        repeat = add_count_digit(repeat, c);
      } else {
        all_digits = false;
      }
      value.push_back(static_cast<char>(c));
    }
    in.unget();
  }
  value.resize(target.text_length, ' ');
  *target.text = std::move(value);
  found = Found::kValue;
  return ReadStatus::kDone;
}

ReadStatus scan_value(Cursor& in, const ReadTarget& target, bool allow_repeat,
                      Found& found, std::uint64_t& repeat) {
  if (target.kind == ReadTarget::Kind::kText) {
    return scan_text(in, target, allow_repeat, found, repeat);
  }
  return scan_number(in, target, allow_repeat, found, repeat);
}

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

// Scans the plain number of a real target in place in the buffered input:
// the same blanks and line ends before it, the same number syntax and the
// same separator after it as fill() with scan_number() and
// pass_separator(), taken straight from the buffer rather than a character
// at a time, for numbers of at most kMaxExactDigits significant digits
// whose value exact_small_decimal() gives. Returns false, having taken
// nothing, for anything else: a null value, a slash, a repeat count, a
// malformed or long number, a lone carriage return, or a value whose end is
// not in the buffer yet. fill() then reads it character by character.
bool ListRead::fill_real_in_place(const ReadTarget& target) {
  CharSource* const source = in_.live();
  if (source == nullptr) return false;
  const std::string_view b = source->buffered();
  const std::size_t n = b.size();
  const auto at = [&b](std::size_t i) {
    return static_cast<unsigned char>(b[i]);
  };
  const auto digit_at = [&](std::size_t i, unsigned& d) {
    d = static_cast<unsigned>(at(i)) - '0';
    return d <= 9;
  };
  std::size_t i = 0;
  for (;; ++i) {
    if (i == n) return false;
    if (is_blank(at(i)) || at(i) == '\n') continue;
    if (at(i) != '\r') break;
    if (i + 1 == n || at(i + 1) != '\n') return false;
  }
  // The value is D·10^P as in Decimal: D the digits (leading zeros add
  // nothing to it), P minus the count of digits after the point. Its
  // significant digits are those of D, at most kMaxExactDigits when D is
  // below 10^kMaxExactDigits; with more than kMaxWrapFreeDigits digits in
  // all D could wrap around, and the number takes the general path.
  constexpr std::size_t kMaxWrapFreeDigits = 19;
  constexpr auto kExactDigitsLimit =
      static_cast<std::uint64_t>(kPowersOfTen[kMaxExactDigits]);
  bool negative = false;
  if (is_sign(at(i))) negative = at(i++) == '-';
  std::uint64_t digits = 0;
  unsigned v = 0;
  const std::size_t first_digit = i;
  for (; i < n && digit_at(i, v); ++i) digits = digits * 10 + v;
  if (i == n || at(i) == '*') return false;
  std::size_t digit_count = i - first_digit;
  long long power = 0;
  if (at(i) == '.') {
    const std::size_t first_decimal = ++i;
    for (; i < n && digit_at(i, v); ++i) digits = digits * 10 + v;
    power = -static_cast<long long>(i - first_decimal);
    digit_count += i - first_decimal;
  }
  if (i == n || digit_count == 0 || digit_count > kMaxWrapFreeDigits ||
      digits >= kExactDigitsLimit) {
    return false;
  }
  long long exponent = 0;
  if (is_exponent_letter(at(i)) || is_sign(at(i))) {
    if (is_exponent_letter(at(i)) && ++i == n) return false;
    bool negative_exponent = false;
    if (is_sign(at(i))) negative_exponent = at(i++) == '-';
    if (i == n || !is_digit(at(i))) return false;
    for (; i < n && digit_at(i, v); ++i) {
      exponent = exponent * 10 + v;
      if (exponent > kMaxExponent) return false;
    }
    if (i == n) return false;
    if (negative_exponent) exponent = -exponent;
  }
  // The number ends at b[i], whatever it is, as in scan_number().
  double value = 0.0;
  if (digits != 0 && !exact_small_decimal(digits, power + exponent, value)) {
    return false;
  }
  *target.real = negative ? -value : value;
  after_value_ = true;
  while (i < n && is_blank(at(i))) ++i;
  if (i == n) {
    source->skip_buffered(i);
    pass_separator();
    return true;
  }
  if (at(i) == ',') {
    after_value_ = false;
    ++i;
  }
  source->skip_buffered(i);
  return true;
}

// After "n*": either n null values (a separator or the end follows the
// star) or n copies of the value that follows, which this target takes first.
// The value's characters are kept so that each copy is read as the same
// characters for its own target.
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
  }
  after_value_ = true;
  copy_used();
  return ReadStatus::kDone;
}

ReadStatus ListRead::take_copy(const ReadTarget& target) {
  if (!copies_null_) {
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

}  // namespace

std::ptrdiff_t MemorySource::read(char* buf, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  std::memcpy(buf, bytes_.data() + pos_, count);
  pos_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool CharSource::fill() {
  if (at_end_) return false;
  const std::ptrdiff_t n = source_->read(buf_.data(), buf_.size());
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

std::string_view read_status_text(ReadStatus status) {
  switch (status) {
    case ReadStatus::kDone:
    case ReadStatus::kEndReached:
      return "";
    case ReadStatus::kInvalidNumber:
      return "invalid number: incomprehensible list input";
    case ReadStatus::kInvalidInteger:
      return "invalid integer: read unexpected character";
    case ReadStatus::kIntegerOverflow:
      return "invalid integer: integer overflow";
    case ReadStatus::kExponentField:
      return "exponent field: incomprehensible list input";
    case ReadStatus::kBadRepetition:
      return "bad repetition count: incomprehensible list input";
    case ReadStatus::kListInEnd:
      return "list in: end of file";
    case ReadStatus::kReadStartEnd:
      return "read start: end of file";
    case ReadStatus::kFmtEnd:
      return "fmt: end of file";
  }
  return "";
}

ReadStatus list_read(CharSource& in, bool& end_flag,
                     std::span<const ReadTarget> targets, bool has_end_branch) {
  if (end_flag) {
    return has_end_branch ? ReadStatus::kEndReached : ReadStatus::kReadStartEnd;
  }
  ListRead read(in, end_flag, has_end_branch);
  for (const ReadTarget& target : targets) {
    const ReadStatus status = read.fill(target);
    if (status != ReadStatus::kDone) return status;
  }
  return read.finish();
}

ReadStatus read_name_field(CharSource& in, bool& end_flag, std::string& name) {
  if (end_flag) return ReadStatus::kReadStartEnd;
  std::string field(kNameFieldWidth, ' ');
  for (std::size_t i = 0; i < kNameFieldWidth; ++i) {
    const int c = in.get();
    if (c == CharSource::kLineEnd) {
      name = std::move(field);
      return ReadStatus::kDone;
    }
    if (c == CharSource::kEnd) {
      end_flag = true;
      return ReadStatus::kFmtEnd;
    }
    field[i] = static_cast<char>(c);
  }
  name = std::move(field);
  for (;;) {
    const int c = in.get();
    if (c == CharSource::kLineEnd) return ReadStatus::kDone;
    if (c == CharSource::kEnd) {
      end_flag = true;
      return ReadStatus::kDone;
    }
  }
}

}  // namespace smproc
