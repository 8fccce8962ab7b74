#include "text/reading/scanners.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "text/reading/char_classes.h"
#include "text/reading/decimal.h"

namespace smproc {
namespace {

// The largest repeat count; anything above it is refused.
constexpr std::uint64_t kMaxRepeat = std::numeric_limits<std::int32_t>::max();

// Adds a digit to a repeat count; a count that is too large stays at
// kMaxRepeat + 1.
std::uint64_t add_count_digit(std::uint64_t count, int c) {
  return std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(c - '0'),
                                 kMaxRepeat + 1);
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

// Appends c to a text value that holds fewer than `keep` characters: only
// what the target keeps is stored, however long the value runs.
void keep_char(std::string& value, std::size_t keep, int c) {
  if (value.size() < keep) value.push_back(static_cast<char>(c));
}

// Takes the buffered characters up to the first one in `stops` (or to the
// end of the buffer) in place, without recording them: the part of a long
// text value beyond what its target keeps, passed over at memory speed.
void skip_in_place(Cursor& in, std::string_view stops) {
  CharSource* const source = in.unrecorded();
  if (source == nullptr) return;
  bool stop[256] = {};
  for (const char c : stops) stop[static_cast<unsigned char>(c)] = true;
  const std::string_view b = source->buffered();
  std::size_t n = 0;
  while (n < b.size() && !stop[static_cast<unsigned char>(b[n])]) ++n;
  source->skip_buffered(n);
}

// Reads a quoted text after its opening quote: up to the matching quote, a
// doubled quote standing for one, line ends left out; keeps its first
// `keep` characters. Returns kListInEnd when the input ends inside the
// quotes.
ReadStatus scan_quoted(Cursor& in, int quote, std::size_t keep,
                       std::string& value) {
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
    keep_char(value, keep, c);
    if (value.size() >= keep) {
      skip_in_place(in, quote == '"' ? "\"\r\n" : "'\r\n");
    }
  }
}

// Scans a text value (or a repeat count, when allowed) into a text target,
// stored left-justified, padded with blanks and cut to the target's length.
// Returns kListInEnd when the input ends inside quotes.
ReadStatus scan_text(Cursor& in, const ReadTarget& target, bool allow_repeat,
                     Found& found, std::uint64_t& repeat) {
  const std::size_t keep = target.text_length;
  std::string value;
  int c = in.get();
  if (c == '\'' || c == '"') {
    const ReadStatus status = scan_quoted(in, c, keep, value);
    if (status != ReadStatus::kDone) return status;
  } else {
    bool all_digits = true;
    bool any = false;
    repeat = 0;
    for (; !is_separator(c); c = in.get()) {
      if (c == '*' && allow_repeat && all_digits && any) {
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
      any = true;
      keep_char(value, keep, c);
      // Beyond what is kept, up to the next separator, unless the digits
      // so far may still turn out a repeat count.
      if (value.size() >= keep && !(allow_repeat && all_digits)) {
        skip_in_place(in, " \t,/\r\n");
      }
    }
    in.unget();
  }
  value.resize(target.text_length, ' ');
  *target.text = std::move(value);
  found = Found::kValue;
  return ReadStatus::kDone;
}

}  // namespace

ReadStatus scan_value(Cursor& in, const ReadTarget& target, bool allow_repeat,
                      Found& found, std::uint64_t& repeat) {
  if (target.kind == ReadTarget::Kind::kText) {
    return scan_text(in, target, allow_repeat, found, repeat);
  }
  return scan_number(in, target, allow_repeat, found, repeat);
}

}  // namespace smproc
