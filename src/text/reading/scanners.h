// The scanners of list-style input: one value (a number or a text), or the
// repeat count "n*" that stands before it, read character by character from
// a Cursor.
//
// Numbers: optional sign, digits, for reals an optional "." and fraction, an
// optional exponent ("e", "E", "d", "D" with optional sign and digits, or a
// sign directly followed by digits: "1.5-3" is 0.0015). Texts: quoted with
// ' or " (a doubled quote standing for one, line ends left out), or
// unquoted up to the next blank, comma, slash or line end.
#ifndef SMPROC_TEXT_READING_SCANNERS_H_
#define SMPROC_TEXT_READING_SCANNERS_H_

#include <cstdint>

#include "text/reading/read_status.h"
#include "text/reading/read_target.h"
#include "text/reading/repeat_cursor.h"

namespace smproc {

// What a scan found where a value was expected.
enum class Found {
  kValue,   // a value, stored in the target
  kNull,    // a lone sign or point before a comma or slash: target unchanged
  kRepeat,  // a repeat count "n*"; the value (if any) follows
};

// Scans one value into the target, or, when allow_repeat is set, a repeat
// count "n*" (found is then kRepeat and repeat holds n). The value ends at
// the first character that cannot continue it, which stays for what
// follows.
ReadStatus scan_value(Cursor& in, const ReadTarget& target, bool allow_repeat,
                      Found& found, std::uint64_t& repeat);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_SCANNERS_H_
