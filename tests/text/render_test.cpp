// Tests of list-style lines, real items, Fw.d and Ew.d fields and rows.
// Every expected text is derived by hand from the rendering rules.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/field.h"
#include "text/list_line.h"
#include "text/row.h"

namespace smproc {
namespace {

// Non-finite inputs, used to check that items and fields render NaN and the infinities as words
// rather than digits.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 1.7976931348623157E+308 and 4.9406564584124654E-324.
constexpr double kMax = std::numeric_limits<double>::max();
// Smallest positive subnormal, so the digit and exponent paths are exercised at the very bottom of
// the double range.
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();

using Item = std::variant<std::string, long long, double>;

// One list-line scenario: the items to write in order, and the complete text that finish must
// return.
struct LineCase {
  std::string name;
  std::vector<Item> items;
  std::string expected;  // every record with its line end
};

// Sends each variant alternative to the matching ListLine method, so text, integer and real items
// reach the builder in their original order.
std::string build_line(const std::vector<Item>& items) {
  ListLine line;
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      line.text(*text);
    } else if (const auto* integer = std::get_if<long long>(&item)) {
      line.integer(*integer);
    } else {
      line.real(std::get<double>(item));
    }
  }
  // The returned text holds every record, each already ended by "\r\n".
  return line.finish();
}

// Filler text of a chosen length, used to push a record close to the 80-column limit.
std::string a(std::size_t n) { return std::string(n, 'a'); }

// A record opens with a blank, texts join directly, and integers get one blank before them. The
// break is counted, not measured: for a(70) plus 123456789 the count is 1+70+9=80, so a new record
// starts, while 12345678 gives 79 and stays.
TEST(ListLineTest, RendersItemsAndEndsRecordsAt80) {
  const std::vector<LineCase> cases = {
      {"echo of NT, DT, avg",
       {"NT, DT, avg =", 8192LL, 0.009999999776482582, 1.5},
       " NT, DT, avg = 8192  0.00999999978  1.5\r\n"},
      {"literal with leading blank",
       {" IF1,NF=", 13LL, 8192LL},
       "  IF1,NF= 13 8192\r\n"},
      {"grid echo",
       {" DUR,DOM,NOM,EOM=", 81.91999816894531, 0.07669904110644701, 4097LL,
        314.15927237200697},
       "  DUR,DOM,NOM,EOM=  81.9199982  0.0766990411 4097  314.159272\r\n"},
      {"texts joined",
       {"time(s)", ",NS", ",EW", ",UD"},
       " time(s),NS,EW,UD\r\n"},
      {"text and zero reals",
       {"frequency(Hz),", 0.0, ",", 0.0, ",", 0.0},
       " frequency(Hz),  0.,  0.,  0.\r\n"},
      {"no items", {}, "\r\n"},
      {"empty text item", {""}, " \r\n"},
      {"trailing blanks kept", {"ab  ", "c"}, " ab  c\r\n"},
      {"integers",
       {0LL, -42LL, 2147483647LL, -2147483648LL},
       " 0 -42 2147483647 -2147483648\r\n"},
      // Record length 71 after the text; the integer counts its digits only.
      {"integer reaching 79 stays",
       {a(70), 12345678LL},
       " " + a(70) + " 12345678\r\n"},
      {"integer reaching 80 starts a record",
       {a(70), 123456789LL},
       " " + a(70) + "\r\n 123456789\r\n"},
      {"sign not counted",
       {a(70), -12345678LL},
       " " + a(70) + " -12345678\r\n"},
      // A real item counts its two leading characters: "  1.5" is 5.
      {"real reaching 79 stays", {a(73), 1.5}, " " + a(73) + "  1.5\r\n"},
      {"real reaching 80 starts a record",
       {a(74), 1.5},
       " " + a(74) + "\r\n  1.5\r\n"},
      {"text reaching 79 joins", {a(75), "bcd"}, " " + a(75) + "bcd\r\n"},
      {"text starting a record gets its blank",
       {a(75), "bcde"},
       " " + a(75) + "\r\n bcde\r\n"},
      {"long first item not broken before",
       {a(85), 7LL},
       " " + a(85) + "\r\n 7\r\n"},
      {"three records",
       {a(78), std::string(78, 'b'), "c"},
       " " + a(78) + "\r\n " + std::string(78, 'b') + "\r\n c\r\n"},
  };
  // Each case uses its own fresh builder, so no state carries over between cases.
  for (const LineCase& c : cases) {
    EXPECT_EQ(build_line(c.items), c.expected) << c.name;
  }
}

// finish resets the builder: a second call yields only the bare line end, and text still chains on
// the builder afterward.
TEST(ListLineTest, FinishLeavesAnEmptyBuilder) {
  ListLine line;
  // text and integer return the builder, so calls can be chained.
  line.text("first").integer(1);
  EXPECT_EQ(line.finish(), " first 1\r\n");
  EXPECT_EQ(line.finish(), "\r\n");
  EXPECT_EQ(line.text("x").finish(), " x\r\n");
}

// One real value and the exact list-directed text expected for it, two leading characters
// included.
struct RealItemCase {
  const char* name;
  double value;
  std::string_view expected;
};

// Values are rounded to nine significant digits. The plain form is used while the decimal exponent
// X is from -4 to 8; otherwise the exponent form with a three-digit signed exponent is used.
// Trailing zeros are dropped but the point stays, as in "8192.". NaN and negative zero print with
// no sign.
TEST(TextFormatRealItemTest, NineSignificantDigitsPlainOrExponent) {
  const RealItemCase cases[] = {
      {"1.5", 1.5, "  1.5"},
      {"8192", 8192.0, "  8192."},
      {"-2.25", -2.25, " -2.25"},
      {"100", 100.0, "  100."},
      {"0.0001 plain (X = -4)", 0.0001, "  0.0001"},
      {"0.00001 exponent (X = -5)", 0.00001, "  1.E-005"},
      {"1.2345E-5", 1.2345E-5, "  1.2345E-005"},
      {"123456789 plain (X = 8)", 123456789.0, "  123456789."},
      {"1234567890 exponent (X = 9)", 1234567890.0, "  1.23456789E+009"},
      {"1E10", 10000000000.0, "  1.E+010"},
      {"2/3", 2.0 / 3.0, "  0.666666667"},
      {"zero", 0.0, "  0."},
      {"negative zero", -0.0, "  0."},
      {"0.1", 0.1, "  0.1"},
      {"0.000123456789 all nine digits plain", 0.000123456789,
       "  0.000123456789"},
      {"rounds up into plain range", 9.9999999996E-5, "  0.0001"},
      {"999999999.4 stays plain", 999999999.4, "  999999999."},
      // Halfway; the ninth digit 9 is odd, so up under either tie rule.
      {"999999999.5 rounds up to X = 9", 999999999.5, "  1.E+009"},
      {"negative exponent form", -1.5E-7, " -1.5E-007"},
      {"1E300", 1.0E300, "  1.E+300"},
      {"largest double", kMax, "  1.79769313E+308"},
      {"smallest denormal", kDenorm, "  4.94065646E-324"},
      {"NaN", kNaN, "  NaN"},
      {"NaN with sign bit", -kNaN, "  NaN"},
      {"infinity", kInf, "  Infinity"},
      {"negative infinity", -kInf, " -Infinity"},
  };
  // The name is streamed into the failure message so the failing row can be identified.
  for (const RealItemCase& c : cases) {
    EXPECT_EQ(render_real_item(c.value), c.expected) << c.name;
  }
}

// One fixed or exponent field case: a value, a kind/width/decimals spec and the exact field text.
struct FieldCase {
  const char* name;
  double value;
  FieldSpec spec;
  std::string_view expected;
};

// FieldSpec is filled in aggregate order: kind, then width w, then decimal count d.
constexpr FieldSpec fixed_spec(int w, int d) {
  return {FieldSpec::Kind::kFixed, w, d};
}
constexpr FieldSpec exponent_spec(int w, int d) {
  return {FieldSpec::Kind::kExponent, w, d};
}

// Runs field cases through append_field and compares the whole string, so a field that overwrote
// the prefix would also fail.
void expect_fields(std::span<const FieldCase> cases) {
  for (const FieldCase& c : cases) {
    // The field is appended after what the string already holds.
    std::string out = "|";
    append_field(out, c.value, c.spec);
    std::string want = "|";
    want.append(c.expected);
    EXPECT_EQ(out, want) << c.name;
  }
}

// The value is rounded to d decimals and right-justified in w columns. A result that rounds to
// zero loses its minus sign. When the text is too wide, the leading 0 is dropped if that makes it
// fit; for example, -0.5 in F6.4 is "-0.5000", seven characters, so it becomes "-.5000". Otherwise
// the field is w asterisks.
TEST(FixedFieldTest, RendersFw_d) {
  const FieldCase cases[] = {
      {"frequency 0.0122", 0.0122, kF8_4, "  0.0122"},
      {"frequency 50", 50.00000111758712, kF8_4, " 50.0000"},
      {"time zero", 0.0, kF8_3, "   0.000"},
      {"time dt", 0.009999999776482582, kF8_3, "   0.010"},
      {"negative sample", -0.0123, kF12_4, "     -0.0123"},
      {"negative rounding to zero loses sign", -0.00001, kF12_4,
       "      0.0000"},
      {"rounds 1.23456", 1.23456, kF12_4, "      1.2346"},
      {"positive overflow", 12345678.9, kF12_4, "************"},
      {"negative overflow", -1234567.0, kF12_4, "************"},
      {"1.5 in F8.3", 1.5, kF8_3, "   1.500"},
      {"negative zero", -0.0, kF8_3, "   0.000"},
      {"negative rounding away from zero keeps sign", -0.00006, kF12_4,
       "     -0.0001"},
      {"carry adds a digit", 9.99996, kF8_4, " 10.0000"},
      {"positive just fits", 9999999.9999, kF12_4, "9999999.9999"},
      {"carry overflows", 9999999.99996, kF12_4, "************"},
      {"negative just fits", -999999.99994, kF12_4, "-999999.9999"},
      {"negative carry overflows", -999999.99996, kF12_4, "************"},
      {"leading 0 dropped for the sign", -0.5, fixed_spec(6, 4), "-.5000"},
      {"leading 0 dropped, positive", 0.5, fixed_spec(5, 4), ".5000"},
      {"two too wide even without 0", -0.5, fixed_spec(5, 4), "*****"},
      {"leading 0 kept when it fits", 0.5, fixed_spec(6, 4), "0.5000"},
      {"no 0 to drop", 1.5, fixed_spec(5, 4), "*****"},
      {"no decimals keeps the point", 2.75, fixed_spec(4, 0), "  3."},
      {"huge", 1.0E300, kF12_4, "************"},
      {"largest negative", -kMax, kF12_4, "************"},
      {"denormal", kDenorm, kF8_4, "  0.0000"},
      {"negative denormal", -kDenorm, kF8_4, "  0.0000"},
  };
  // The cases array converts to std::span without a copy.
  expect_fields(cases);
}

// The mantissa is 0.d digits with a decade exponent. Two-digit exponents print as E±dd. At 100 or
// beyond, the E is replaced by a sign and three digits, as in "0.1000+100". Rounding can carry
// into the next decade, so 9.99996 becomes 0.1000E+02. The leading 0 is dropped before asterisks
// are used.
TEST(ExponentFieldTest, RendersEw_d) {
  const FieldCase cases[] = {
      {"123.456", 123.456, kE12_4, "  0.1235E+03"},
      {"zero", 0.0, kE12_4, "  0.0000E+00"},
      {"negative small", -0.000123456, kE12_4, " -0.1235E-03"},
      {"carry into next decade", 9.99996, kE12_4, "  0.1000E+02"},
      {"1.5", 1.5, kE12_4, "  0.1500E+01"},
      {"0.1", 0.1, kE12_4, "  0.1000E+00"},
      {"1E-100 two-digit exponent", 1.0E-100, kE12_4, "  0.1000E-99"},
      {"1.5E-120 three-digit exponent", 1.5E-120, kE12_4, "  0.1500-119"},
      {"1E99 three-digit exponent", 1.0E+99, kE12_4, "  0.1000+100"},
      {"negative zero", -0.0, kE12_4, "  0.0000E+00"},
      {"1E-99", 1.0E-99, kE12_4, "  0.1000E-98"},
      {"carry up to E-99", 9.99996E-101, kE12_4, "  0.1000E-99"},
      {"below E-99", 9.9994E-101, kE12_4, "  0.9999-100"},
      {"just below E+100", 9.9994E98, kE12_4, "  0.9999E+99"},
      {"carry up to +100", 9.99996E98, kE12_4, "  0.1000+100"},
      {"negative three-digit exponent", -1.5E-120, kE12_4, " -0.1500-119"},
      {"denormal", kDenorm, kE12_4, "  0.4941-323"},
      {"largest double", kMax, kE12_4, "  0.1798+309"},
      {"largest negative", -kMax, kE12_4, " -0.1798+309"},
      {"three significant digits", 123.456, exponent_spec(10, 3), " 0.123E+03"},
      {"negative with 0", -123.456, exponent_spec(11, 4), "-0.1235E+03"},
      {"negative without 0", -123.456, exponent_spec(10, 4), "-.1235E+03"},
      {"negative too narrow", -123.456, exponent_spec(9, 4), "*********"},
      {"positive with 0", 123.456, exponent_spec(10, 4), "0.1235E+03"},
      {"positive without 0", 123.456, exponent_spec(9, 4), ".1235E+03"},
      {"positive too narrow", 123.456, exponent_spec(8, 4), "********"},
  };
  // The same checker covers both kinds, since append_field chooses the form from the spec.
  expect_fields(cases);
}

// The long word is used when it fits in w, then "Inf", then w asterisks. For example, -Infinity
// needs nine columns, so in F8.4 it falls back to "-Inf". NaN never carries a sign.
TEST(NonFiniteFieldTest, LongShortOrAsterisks) {
  const FieldCase cases[] = {
      {"NaN", kNaN, kF8_4, "     NaN"},
      {"NaN with sign bit", -kNaN, kE12_4, "         NaN"},
      {"infinity just fits", kInf, kF8_4, "Infinity"},
      {"negative infinity short form", -kInf, kF8_4, "    -Inf"},
      {"negative infinity long form", -kInf, kE12_4, "   -Infinity"},
      {"infinity short form", kInf, fixed_spec(3, 1), "Inf"},
      {"negative infinity too narrow", -kInf, fixed_spec(3, 1), "***"},
      {"NaN too narrow", kNaN, fixed_spec(2, 1), "**"},
  };
  expect_fields(cases);
}

// A row case points to a shared layout constant rather than copying it.
struct RowCase {
  const char* name;
  const RowLayout* layout;
  std::vector<double> values;
  std::string_view expected;
};

// Each value is written in its layout field, followed by a comma. A row that stops early ends with
// ",\r\n". A row that uses up every repetition of the layout ends with "\r\n" only. For example,
// waveform is F8.3 then four F12.4 fields, so five values fill it.
TEST(RowTest, EndOfRowRule) {
  const std::vector<RowCase> cases = {
      {"spectrum row",
       &kSpectrumRow,
       {0.0122, 123.456, 0.0, 1.5E-120},
       "  0.0122,  0.1235E+03,  0.0000E+00,  0.1500-119,\r\n"},
      {"waveform row",
       &kWaveformRow,
       {0.009999999776482582, -0.0123, 1.5, 0.0},
       "   0.010,     -0.0123,      1.5000,      0.0000,\r\n"},
      {"first field only", &kWaveformRow, {0.0}, "   0.000,\r\n"},
      {"waveform repetitions used up",
       &kWaveformRow,
       {1.0, 2.0, 3.0, 4.0, 5.0},
       "   1.000,      2.0000,      3.0000,      4.0000,      5.0000\r\n"},
      {"spectrum repetitions used up",
       &kSpectrumRow,
       {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
       "  0.5000,  0.1000E+01,  0.2000E+01,  0.3000E+01,  0.4000E+01,"
       "  0.5000E+01,  0.6000E+01\r\n"},
  };
  for (const RowCase& c : cases) {
    // Text already in the output confirms that append_row adds after it instead of replacing it.
    std::string out = "previous\r\n";
    append_row(out, *c.layout, c.values);
    EXPECT_EQ(out, "previous\r\n" + std::string(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace smproc
