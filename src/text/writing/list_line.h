// List-style lines of the console and the files' headings.
//
// A list-style line begins with one blank; text items are put next to each
// other, integers get one blank in front, reals two characters (blank and
// sign or two blanks):
//
//   " NT, DT, avg = 8192  0.00999999978  1.5\r\n"
//    |             |    |              |
//    |             |    |              real item "  1.5"
//    |             |    real item "  0.00999999978" (9 significant digits)
//    |             integer item " 8192"
//    text item "NT, DT, avg =" after the line's leading blank
#ifndef SMPROC_TEXT_WRITING_LIST_LINE_H_
#define SMPROC_TEXT_WRITING_LIST_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace smproc {

// Builds one list-style line item by item. The records it makes (one, or
// more when an item would bring a record to kListLineLimit characters) are
// collected in memory, each followed by kLineEnd, and taken whole with
// finish().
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

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_LIST_LINE_H_
