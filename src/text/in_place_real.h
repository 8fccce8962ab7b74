// The fast path of list-style input: a plain real number scanned in place in
// the bytes a CharSource already holds, instead of a character at a time.
//
// It takes the same blanks and line ends before the number, the same number
// syntax and the same separator after it as the scanners and the read's
// separator step, for numbers of at most kMaxExactDigits significant digits
// whose value exact_small_decimal() gives. For anything else (a null value,
// a slash, a repeat count, a malformed or long number, a lone carriage
// return, or a value whose end is not in the bytes yet) it takes nothing,
// and the read goes the character-by-character way.
#ifndef SMPROC_TEXT_IN_PLACE_REAL_H_
#define SMPROC_TEXT_IN_PLACE_REAL_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace smproc {

struct InPlaceReal {
  // What stands after the number and the blanks that follow it.
  enum class After {
    kOther,     // a character that is no separator: not taken
    kComma,     // a comma: taken as the value's separator
    kBytesEnd,  // the end of the bytes: the separator is still to be looked
                // for in what the source reads next
  };
  double value;
  std::size_t length;  // bytes taken, the comma included
  After after;
};

// Scans the real number at the start of bytes (after blanks and line ends).
// Returns nothing, having taken nothing, when the character-by-character way
// must read it.
std::optional<InPlaceReal> scan_real_in_place(std::string_view bytes);

}  // namespace smproc

#endif  // SMPROC_TEXT_IN_PLACE_REAL_H_
