// Eight bytes of input as one 64-bit word: the length of the run of decimal
// digits it begins with, and their value, found with a few integer
// operations instead of a byte at a time.
//
// The word holds the bytes in their order, first byte lowest
// (load_digit_word()); kDigitWords is false on a machine that does not store
// words that way, and callers then take the bytes one at a time.
#ifndef SMPROC_TEXT_READING_DIGIT_WORD_H_
#define SMPROC_TEXT_READING_DIGIT_WORD_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace smproc {

inline constexpr bool kDigitWords = std::endian::native == std::endian::little;

// The eight bytes at p.
inline std::uint64_t load_digit_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The length of the run of decimal digits the word begins with (0..8).
inline int digit_run(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  constexpr std::uint64_t kHighNibbles = 0xf0 * kOnes;
  constexpr std::uint64_t kDigitNibble = 0x30 * kOnes;
  // A digit has the high nibble 3 and keeps it when 6 is added (a low
  // nibble above 9 carries into it). A carry out of a byte of 0xfa or more
  // reaches only the bytes after that non-digit, which are past the run.
  const std::uint64_t off =
      ((word & kHighNibbles) ^ kDigitNibble) |
      (((word + 6 * kOnes) & kHighNibbles) ^ kDigitNibble);
  // The high bit of each byte of `off` that is not zero ((b & 0x7f) + 0x7f
  // carries into bit 7 exactly when b & 0x7f is not zero, and never further).
  const std::uint64_t marks =
      (off | ((off & ~kHighBits) + ~kHighBits)) & kHighBits;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// The value of the first `run` bytes of the word, which are digits.
// REQUIRES: 1 <= run <= digit_run(word).
inline std::uint32_t digit_run_value(std::uint64_t word, int run) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  // Subtracting '0' from a byte past the run may borrow from the bytes after
  // it; the shift drops them all and leaves the run's digits in the high
  // bytes, after zeros that stand for leading zero digits.
  std::uint64_t v = (word - 0x30 * kOnes) << (8 * (8 - run));
  v = v * 10 + (v >> 8);  // two-digit numbers in bytes 0, 2, 4 and 6
  v = ((v & 0x000000ff000000ff) * (100 + (1000000ULL << 32)) +
       ((v >> 16) & 0x000000ff000000ff) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_DIGIT_WORD_H_
