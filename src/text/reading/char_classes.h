// The character classes of list-style input. Characters are those
// CharSource::get() returns: 0..255, CharSource::kLineEnd or
// CharSource::kEnd.
#ifndef SMPROC_TEXT_READING_CHAR_CLASSES_H_
#define SMPROC_TEXT_READING_CHAR_CLASSES_H_

#include "text/reading/char_source.h"

namespace smproc {

inline constexpr int kRecordEnd = CharSource::kLineEnd;
inline constexpr int kInputEnd = CharSource::kEnd;

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool is_sign(int c) { return c == '+' || c == '-'; }
inline bool is_exponent_letter(int c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}
// The characters that end an unquoted text or stand after a null "3*".
inline bool is_separator(int c) {
  return is_blank(c) || c == ',' || c == '/' || c == kRecordEnd ||
         c == kInputEnd;
}

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_CHAR_CLASSES_H_
