// Tests of list-style lines and their real items. Every expected text is
// derived by hand from the rendering rules.
#include "text/writing/list_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/special_doubles.h"

namespace smproc {
namespace {

using testing::kDenorm;
using testing::kInf;
using testing::kMax;
using testing::kNaN;

using Item = std::variant<std::string, long long, double>;

// One case: the items in the order they are added, and the text of every record they produce.
struct LineCase {
  std::string name;
  std::vector<Item> items;
  std::string expected;  // every record with its line end
};

// Sends each alternative of the variant to the matching ListLine method, in order: strings to
// text, long long to integer, double to real. The builder is new for every call, so no case sees
// another's record state.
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
  return line.finish();
}

// Fills a record to a chosen length, so that the next item lands just before or just at the
// 80-character break.
std::string a(std::size_t n) { return std::string(n, 'a'); }

TEST(ListLineTest, RendersItemsAndEndsRecordsAt80) {
  // Records end at 80. An item whose counted length would bring the record to 80 starts a new
  // record, and that record gets its leading blank. For example, a(75) makes a record of 76; "bcd"
  // brings it to 79 and joins, while "bcde" would reach 80 and moves to the next record.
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
  // build_line turns each case's items into text separately, so the expected text is compared
  // whole, line ends included.
  for (const LineCase& c : cases) {
    EXPECT_EQ(build_line(c.items), c.expected) << c.name;
  }
}

TEST(ListLineTest, FinishLeavesAnEmptyBuilder) {
  // finish() hands back the line and empties the builder. A second finish with no items gives the
  // bare line end, the same as the "no items" case, and the builder takes new items after that.
  ListLine line;
  line.text("first").integer(1);
  EXPECT_EQ(line.finish(), " first 1\r\n");
  EXPECT_EQ(line.finish(), "\r\n");
  EXPECT_EQ(line.text("x").finish(), " x\r\n");
}

// The value and the whole text render_real_item gives for it, including the leading blank or the
// sign that replaces one of the two blanks.
struct RealItemCase {
  const char* name;
  double value;
  std::string_view expected;
};

TEST(TextFormatRealItemTest, NineSignificantDigitsPlainOrExponent) {
  // The plain form covers decimal exponents X from -4 to 8 and the exponent form covers the rest,
  // with a three-digit exponent after "E". The rounding to nine significant digits happens before
  // X is judged, so 9.9999999996E-5 comes out plain and 999999999.5 moves to the exponent form.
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
  // Each case is rendered on its own, with no builder involved, so these tests check only the real
  // item's text.
  for (const RealItemCase& c : cases) {
    EXPECT_EQ(render_real_item(c.value), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace smproc
