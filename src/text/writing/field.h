// The fields of the output files' rows: the fixed field Fw.d and the
// exponent field Ew.d.
//
//   F8.4   0.01220 -> "  0.0122"        E12.4   123.5 -> "  0.1235E+03"
//   F12.4  -0.0123 -> "     -0.0123"    E12.4   1.5e-120 -> "  0.1500-119"
#ifndef SMPROC_TEXT_WRITING_FIELD_H_
#define SMPROC_TEXT_WRITING_FIELD_H_

#include <string>

#include "text/layout.h"

namespace smproc {

// The layout of one field: Fw.d (fixed) or Ew.d (exponent).
struct FieldSpec {
  enum class Kind { kFixed, kExponent };
  Kind kind;
  int width;     // w
  int decimals;  // d: decimals (Fw.d) or significant digits (Ew.d)
};

inline constexpr FieldSpec kF8_4{FieldSpec::Kind::kFixed, 8, 4};
inline constexpr FieldSpec kF8_3{FieldSpec::Kind::kFixed, 8, 3};
inline constexpr FieldSpec kF12_4{FieldSpec::Kind::kFixed, 12, 4};
inline constexpr FieldSpec kE12_4{FieldSpec::Kind::kExponent, 12, 4};

// Writes exactly spec.width characters holding value at p, over blanks that
// are already there; returns the end of the field. Too wide a value gives
// width asterisks. Not-finite values are right-justified "NaN", "Infinity"
// or "-Infinity" ("Inf", "-Inf" when the long form does not fit; asterisks
// when neither does).
// REQUIRES: width >= 0; 0 <= decimals <= kMaxFieldDecimals, and
// decimals >= 1 for Ew.d.
char* put_field(char* p, double value, const FieldSpec& spec);

// A function that writes one field as put_field() does: put_field() itself,
// or, for the layouts of the output files' rows (kF8_4, kF8_3, kF12_4,
// kE12_4), a copy of it compiled for that width and those decimals, which
// writes the same bytes in fewer steps.
using FieldWriter = char* (*)(char* p, double value, const FieldSpec& spec);

// The writer for fields of the given layout.
FieldWriter field_writer(const FieldSpec& spec);

// put_field() at the end of out.
void append_field(std::string& out, double value, const FieldSpec& spec);

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_FIELD_H_
