// Rendering of console lines and file records: list-style lines, the fixed
// field Fw.d, the exponent field Ew.d and the row layouts of the output files.
//
// Every record ends with a carriage return and a line feed. A list-style line
// begins with one blank; text items are put next to each other, integers get
// one blank in front, reals two characters (blank and sign or two blanks):
//
//   " NT, DT, avg = 8192  0.00999999978  1.5\r\n"
//    |             |    |              |
//    |             |    |              real item "  1.5"
//    |             |    real item "  0.00999999978" (9 significant digits)
//    |             integer item " 8192"
//    text item "NT, DT, avg =" after the line's leading blank
//
// A spectrum row is an F8.4 field and three ",E12.4" groups, a waveform row an
// F8.3 field and three ",F12.4" groups; both end with the "," of the group
// that receives no value:
//
//   "  0.0122,  0.1235E+03,  0.0000E+00,  0.1500-119,\r\n"   (48 + 2 bytes)
//   "   0.010,     -0.0123,      1.5000,      0.0000,\r\n"   (48 + 2 bytes)
#ifndef SMPROC_RUN_TEXT_FORMAT_H_
#define SMPROC_RUN_TEXT_FORMAT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace smproc {

// The line end written after every record, on every stream.
inline constexpr std::string_view kLineEnd = "\r\n";

// A record reaching this length by adding an item is ended before the item.
inline constexpr std::size_t kListLineLimit = 80;

// Builds one list-style line item by item. The records it makes (one, or
// more when an item would bring a record to 80 characters) are collected in
// memory, each followed by kLineEnd, and taken whole with finish().
class ListLine {
 public:
  // A text item: its characters exactly as stored, trailing blanks included.
  ListLine& text(std::string_view item);
  // An integer item: one blank, "-" when negative, the digits.
  ListLine& integer(long long value);
  // A real item, rendered by render_real_item.
  ListLine& real(double value);
  // Ends the last record and returns every record of the line. A line with
  // no items is a line end alone. The builder is empty again afterwards.
  std::string finish();

 private:
  // Ends the record when an item counted as counted_length would bring it to
  // kListLineLimit or beyond; an empty record is never ended.
  void make_room(std::size_t counted_length);
  std::string done_;    // records already ended, with their line ends
  std::string record_;  // the record being built
};

// The real item of a list-style line: blank and "-" or two blanks, then the
// magnitude rounded to 9 significant digits, plain when its decimal exponent
// X satisfies -4 <= X < 9, else in exponent form with a three-digit
// exponent; trailing fraction zeros dropped; a decimal point always present.
//   1.5 -> "  1.5"   8192.0 -> "  8192."   -2.25 -> " -2.25"
//   0.00001 -> "  1.E-005"   1234567890.0 -> "  1.23456789E+009"
//   0.0 and -0.0 -> "  0."
// Values that are not finite: "  NaN" (whatever its sign bit),
// "  Infinity", " -Infinity".
std::string render_real_item(double value);

// The layout of one field: Fw.d (fixed) or Ew.d (exponent).
struct FieldSpec {
  enum class Kind { kFixed, kExponent };
  Kind kind;
  int width;     // w
  int decimals;  // d: decimals (Fw.d) or significant digits (Ew.d)
};

// The most decimals (or significant digits) a field may ask for.
inline constexpr int kMaxFieldDecimals = 64;

inline constexpr FieldSpec kF8_4{FieldSpec::Kind::kFixed, 8, 4};
inline constexpr FieldSpec kF8_3{FieldSpec::Kind::kFixed, 8, 3};
inline constexpr FieldSpec kF12_4{FieldSpec::Kind::kFixed, 12, 4};
inline constexpr FieldSpec kE12_4{FieldSpec::Kind::kExponent, 12, 4};

// Appends exactly spec.width characters holding value. Too wide a value
// gives width asterisks. Not-finite values are right-justified "NaN",
// "Infinity" or "-Infinity" ("Inf", "-Inf" when the long form does not fit;
// asterisks when neither does).
// REQUIRES: width >= 0; 0 <= decimals <= kMaxFieldDecimals, and
// decimals >= 1 for Ew.d.
void append_field(std::string& out, double value, const FieldSpec& spec);

// A row layout: a first field, then up to `repetitions` groups of the
// literal "," and a field.
struct RowLayout {
  FieldSpec first;
  FieldSpec group;
  int repetitions;
  std::string_view text;  // the layout as shown in a failure report
};

inline constexpr RowLayout kSpectrumRow{kF8_4, kE12_4, 6,
                                        "(F8.4,6(',',E12.4))"};
inline constexpr RowLayout kWaveformRow{kF8_3, kF12_4, 4,
                                        "(F8.3,4(',',F12.4))"};

// Appends one row record: values[0] in the first field, each further value
// as the next group; after the last value the layout is followed on to its
// next field, writing the "," met on the way (the end-of-row rule); then
// kLineEnd. REQUIRES: 1 <= values.size() <= layout.repetitions + 1.
void append_row(std::string& out, const RowLayout& layout,
                std::span<const double> values);

}  // namespace smproc

#endif  // SMPROC_RUN_TEXT_FORMAT_H_
