/*
 * Builds the list-style lines declared in list_line.h. Each item method first calls make_room,
 * which may end the current record into done_ with kLineEnd, and then appends the item to record_.
 * Real items are rendered by put_real_item into a stack buffer of kRealItemMax characters, which
 * both ListLine::real and render_real_item use. finish() joins done_ and the last record and
 * leaves both strings empty for the next line.
 */
#include "text/writing/list_line.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

#include "text/writing/digits.h"
#include "text/layout.h"

namespace smproc {
namespace {

// Significant digits of a real item.
constexpr int kRealItemDigits = 9;
// Plain form for decimal exponents kPlainMinExponent <= X < kRealItemDigits.
constexpr int kPlainMinExponent = -4;
// Longest real item: "  1.23456789E-324".
constexpr std::size_t kRealItemMax = 2 + kRealItemDigits + 1 + 5;

// Writes a real item (see render_real_item) at out; returns its length.
std::size_t put_real_item(double value, char* out) {
  char* p = out;
  *p++ = ' ';
  if (!std::isfinite(value)) {
    const std::string_view text = non_finite_text(value, false);
    // Only "-Infinity" brings its own sign character; the other texts get a second blank, so every
    // non-finite item has the same two-character lead as a finite one.
    if (text.front() != '-') *p++ = ' ';
    for (char c : text) *p++ = c;
    return static_cast<std::size_t>(p - out);
  }
  *p++ = value < 0 ? '-' : ' ';
  if (value == 0) {
    *p++ = '0';
    *p++ = '.';
    return static_cast<std::size_t>(p - out);
  }
  const Significand s = round_significant(std::fabs(value), kRealItemDigits);
  int kept = s.count;
  while (s.digits[static_cast<std::size_t>(kept - 1)] == '0') --kept;
  const auto digit = [&s](int i) {
    return s.digits[static_cast<std::size_t>(i)];
  };
  const int x = s.exponent;
  if (x >= kPlainMinExponent && x < kRealItemDigits) {
    if (x >= 0) {
      // For 8192.0, x is 3: the digits 8192 go before the point and none after, which gives
      // "8192.".
      for (int i = 0; i <= x; ++i) *p++ = digit(i);
      *p++ = '.';
      for (int i = x + 1; i < kept; ++i) *p++ = digit(i);
    } else {
      *p++ = '0';
      *p++ = '.';
      // For 0.0123, x is -2: "0." comes first, then one zero, then 123, which gives "0.0123".
      for (int i = x + 1; i < 0; ++i) *p++ = '0';
      for (int i = 0; i < kept; ++i) *p++ = digit(i);
    }
  } else {
    *p++ = digit(0);
    *p++ = '.';
    for (int i = 1; i < kept; ++i) *p++ = digit(i);
    *p++ = 'E';
    p += 4;  // sign and three digits
    put_exponent_digits(p, x, 3);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace

ListLine& ListLine::text(std::string_view item) {
  make_room(item.size());
  if (record_.empty()) record_.push_back(' ');
  record_.append(item);
  return *this;
}

ListLine& ListLine::integer(long long value) {
  std::array<char, 24> buf;
  buf[0] = ' ';
  auto [end, ec] =
      std::to_chars(buf.data() + 1, buf.data() + buf.size(), value);
  assert(ec == std::errc());
  const auto length = static_cast<std::size_t>(end - buf.data());
  // Only the digits count towards the line length, not the blank or sign.
  make_room(length - 1 - (value < 0 ? 1 : 0));
  record_.append(buf.data(), length);
  return *this;
}

ListLine& ListLine::real(double value) {
  std::array<char, kRealItemMax> buf;
  const std::size_t length = put_real_item(value, buf.data());
  make_room(length);
  record_.append(buf.data(), length);
  return *this;
}

std::string ListLine::finish() {
  done_ += record_;
  done_ += kLineEnd;
  record_.clear();
  std::string line = std::move(done_);
  done_.clear();
  return line;
}

void ListLine::make_room(std::size_t counted_length) {
  // An empty record is never ended, so an item as long as kListLineLimit still goes into a record
  // of its own and does not leave an empty line.
  if (record_.empty() || record_.size() + counted_length < kListLineLimit) {
    return;
  }
  done_ += record_;
  done_ += kLineEnd;
  record_.clear();
}

std::string render_real_item(double value) {
  std::array<char, kRealItemMax> buf;
  return std::string(buf.data(), put_real_item(value, buf.data()));
}

}  // namespace smproc
