// Tests of the list-style read, the name field and the character input
// under them.
#include "text/reading/list_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "text/reading/digit_word.h"
#include "text/reading/in_place_real.h"
#include "text/reading/name_field.h"

namespace smproc {

// Shows a status by name in failure messages.
static void PrintTo(ReadStatus status, std::ostream* os) {
  // Indexed by the status cast to int, so the names must stay in the order of ReadStatus's
  // enumerators; a status added to the enum needs its name at the same place here.
  static constexpr const char* kNames[] = {
      "kDone",           "kEndReached",      "kInvalidNumber",
      "kInvalidInteger", "kIntegerOverflow", "kExponentField",
      "kBadRepetition",  "kListInEnd",       "kReadStartEnd",
      "kFmtEnd"};
  *os << kNames[static_cast<int>(status)];
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The value get returns for a line end, whether LF or CR LF, so the cases compare against it
// rather than against '\n'.
constexpr int kLE = CharSource::kLineEnd;
// The value get returns once the input is used up; it ends every character loop below.
constexpr int kEnd = CharSource::kEnd;

// One input channel over bytes in memory, with its end-of-input flag.
struct InputText {
  // source is built before in because it is declared first, and in is built over it; swapping the
  // two members would hand in a reference to an unbuilt object.
  explicit InputText(std::string_view bytes) : source(bytes), in(source) {}

  ReadStatus read(const std::vector<ReadTarget>& targets,
                  bool end_branch = false) {
    // end_flag lives as long as the InputText, so a read sees the end of input met by an earlier
    // read on the same channel.
    return list_read(in, end_flag, targets, end_branch);
  }
  ReadStatus read_reals(std::vector<double>& values, bool end_branch) {
    std::vector<ReadTarget> targets;
    // Each target refers to an element of values, so the vector must not grow or shrink until the
    // read returns.
    for (double& v : values) targets.push_back(ReadTarget::of(v));
    return read(targets, end_branch);
  }
  // Reads one integer and returns it (-999 if the read fails).
  int next_integer() {
    // Starts at -999 and gives -999 on any failed read; every caller expects a different value, so
    // a failure can never pass.
    int v = -999;
    return read({ReadTarget::of(v)}) == ReadStatus::kDone ? v : -999;
  }

  MemorySource source;
  CharSource in;
  bool end_flag = false;
};

// Hands out its bytes one at a time, so that every character of a line end
// arrives in a read of its own.
class TrickleSource : public ByteSource {
 public:
  explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Ignores the requested size and hands over at most one byte per call, returning 0 at the end;
  // every refill of CharSource therefore holds one byte, which splits CR from LF and keeps whole
  // numbers from ever being buffered.
  std::ptrdiff_t read(char* buf, std::size_t) override {
    if (pos_ == bytes_.size()) return 0;
    *buf = bytes_[pos_++];
    return 1;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A ByteSource over a file descriptor, as the program reads the console.
class FdTestSource : public ByteSource {
 public:
  explicit FdTestSource(int fd) : fd_(fd) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    // Retries a read interrupted by a signal; any other failure returns -1 with errno saved, so
    // error_text can report it.
    for (;;) {
      const ssize_t got = ::read(fd_, buf, n);
      if (got >= 0 || errno != EINTR) {
        if (got < 0) error_ = errno;
        return got;
      }
    }
  }
  std::string error_text() const override {
    // Empty while no read has failed; after one it is errno as a decimal number, as the EBADF
    // check below expects.
    return error_ == 0 ? "" : std::to_string(error_);
  }

 private:
  int fd_;
  int error_ = 0;
};

std::vector<int> all_chars(CharSource& in) {
  std::vector<int> out;
  // Line ends are kept in the result as one kLE each, so a case shows how CR and LF were joined.
  for (int c = in.get(); c != kEnd; c = in.get()) out.push_back(c);
  return out;
}

// ---------------------------------------------------------------------------
// Character input

struct CharCase {
  const char* name;
  std::string bytes;
  std::vector<int> chars;  // up to the end
};

// CR counts as a line end only when LF follows it; a CR followed by anything else, or by the end
// of input, is an ordinary character.
const CharCase kCharCases[] = {
    {"LF ends a line", "a\nb", {'a', kLE, 'b'}},
    {"CR LF is one line end", "a\r\nb\r\n", {'a', kLE, 'b', kLE}},
    {"lone CR is a character", "a\rb", {'a', '\r', 'b'}},
    {"CR before the end is a character", "a\r", {'a', '\r'}},
    {"CR before CR LF", "\r\r\n", {'\r', kLE}},
    {"empty lines", "\n\r\n\n", {kLE, kLE, kLE}},
    {"bytes above 127", "\xff\x80", {0xff, 0x80}},
    {"empty input", "", {}},
};

TEST(CharSourceTest, SplitsLinesFromMemoryAndFromSingleBytes) {
  for (const CharCase& c : kCharCases) {
    // Each case runs twice, once with all bytes available and once a byte at a time, so joining CR
    // LF must work even when CR and LF come in separate reads.
    MemorySource memory(c.bytes);
    CharSource from_memory(memory);
    EXPECT_EQ(all_chars(from_memory), c.chars) << c.name;
    TrickleSource trickle(c.bytes);
    CharSource from_trickle(trickle);
    EXPECT_EQ(all_chars(from_trickle), c.chars) << c.name << " (trickled)";
    // Only the trickled source is checked for failure; a zero-byte read at the end is end of
    // input, not an error.
    EXPECT_FALSE(from_trickle.failed()) << c.name;
  }
}

// Only one character can be given back, but that includes a line end and the end marker: after the
// end, unget and get yield kEnd again.
TEST(CharSourceTest, GivesBackOneCharacter) {
  MemorySource memory("ab\r\n");
  CharSource in(memory);
  EXPECT_EQ(in.get(), 'a');
  in.unget();
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.get(), kLE);
  in.unget();
  EXPECT_EQ(in.get(), kLE);
  EXPECT_EQ(in.get(), kEnd);
  in.unget();
  EXPECT_EQ(in.get(), kEnd);
}

TEST(CharSourceTest, ReadErrorEndsTheInputAndIsReported) {
  // Descriptor -1 is never open, so the first read fails with EBADF; the source must then report
  // end of input and the failure with its errno.
  FdTestSource bad(-1);
  CharSource in(bad);
  EXPECT_EQ(in.get(), kEnd);
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.error_text(), std::to_string(EBADF));
}

// ---------------------------------------------------------------------------
// Accepted forms

struct RealCase {
  const char* name;
  std::string input;
  double expected;
};

// Values are compared exactly, so each must be the correctly rounded double; a real that overflows
// reads as infinity and one that underflows as zero, not as an error.
const RealCase kAcceptedReals[] = {
    {"plain", "1.5\n", 1.5},
    {"negative", "-2.25\n", -2.25},
    {"plus sign", "+3\n", 3.0},
    {"point first", ".5\n", 0.5},
    {"point last", "5.\n", 5.0},
    {"integer form", "1e3\n", 1000.0},
    {"letter D with sign", "1.5D+02\n", 150.0},
    {"letter d", "1.5d2\n", 150.0},
    {"letter E with minus", "25E-1\n", 2.5},
    {"sign exponent minus", "1.5-3\n", 0.0015},
    {"sign exponent plus", "1.5+3\n", 1500.0},
    {"leading and trailing zeros", "000012.5000\n", 12.5},
    {"fraction zeros before digits", "0.000125\n", 0.000125},
    {"blank lines and blanks first", "\n   \n\t \n  7.25\n", 7.25},
    {"CR LF lines", "\r\n\r\n8.5\r\n", 8.5},
    {"comma after", "4.5,\n", 4.5},
    {"ends at a letter", "12abc\n", 12.0},
    {"second value skipped", "1 2\n", 1.0},
    {"zero", "0\n", 0.0},
    {"minus zero", "-0.0\n", 0.0},
    {"last value without line end", "6.5", 6.5},
    {"highest exponent", "1e99999999\n", kInf},
    {"lowest exponent", "1e-99999999\n", 0.0},
    {"negative overflow", "-1e400\n", -kInf},
    {"zero with huge exponent", "0e99999999\n", 0.0},
    // Nearest doubles of hard decimals.
    {"one tenth", "0.1\n", 0x1.999999999999ap-4},
    {"tie goes to even", "9007199254740993\n", 0x1p53},
    {"40th digit kept", "9007199254740993.000000000000000000000001\n",
     0x1.0000000000001p53},
    {"41st digit dropped, not rounded",
     "9007199254740993.0000000000000000000000001\n", 0x1p53},
    {"dropped integer digits count", "1" + std::string(45, '0') + "\n", 1e45},
    {"largest subnormal", "2.2250738585072011e-308\n", 0x0.fffffffffffffp-1022},
    {"smallest subnormal", "4.9406564584124654e-324\n",
     0x0.0000000000001p-1022},
    {"just above half the smallest subnormal", "2.4703282292062328e-324\n",
     0x0.0000000000001p-1022},
    {"just below half the smallest subnormal", "2.4703282292062327e-324\n",
     0.0},
    {"largest finite", "1.7976931348623158e308\n", 0x1.fffffffffffffp1023},
    {"just past the largest finite", "1.7976931348623159e308\n", kInf},
};

TEST(ListReadAccepted, RealForms) {
  for (const RealCase& c : kAcceptedReals) {
    InputText ch(c.input);
    // -123 is no expected value, so a read that stores nothing fails the value check too.
    double v = -123.0;
    EXPECT_EQ(ch.read({ReadTarget::of(v)}), ReadStatus::kDone) << c.name;
    EXPECT_EQ(v, c.expected) << c.name;
  }
}

struct IntegerCase {
  const char* name;
  std::string input;
  int expected;
};

const IntegerCase kAcceptedIntegers[] = {
    {"plain", "42\n", 42},
    {"negative", "-17\n", -17},
    {"plus sign", "+5\n", 5},
    {"minus zero", "-0\n", 0},
    {"largest", "2147483647\n", std::numeric_limits<int>::max()},
    {"smallest", "-2147483648\n", std::numeric_limits<int>::min()},
    {"many leading zeros", std::string(50, '0') + "7\n", 7},
    {"ends at a letter", "12abc\n", 12},
    {"second value skipped", "1 2\n", 1},
    {"blank lines first", "\n \t\n3\n", 3},
};

TEST(ListReadAccepted, IntegerForms) {
  for (const IntegerCase& c : kAcceptedIntegers) {
    InputText ch(c.input);
    int v = -123;
    EXPECT_EQ(ch.read({ReadTarget::of(v)}), ReadStatus::kDone) << c.name;
    EXPECT_EQ(v, c.expected) << c.name;
  }
}

// Four reals (the corner frequencies), then a line "77" that the next read
// must find: the read has skipped exactly the rest of its last record.
struct FourCase {
  const char* name;
  const char* input;
  // Each case ends with a line "77": next_integer must find it, which proves the read skipped
  // exactly the rest of the line holding its last value.
  std::vector<double> expected;  // 91..94 are the values before the read
};

// A comma with nothing before it, a null repeat such as 3*, and a lone sign or point before a
// comma or slash leave their targets as they were; a slash ends the read and leaves every
// remaining target.
const FourCase kFourReals[] = {
    {"one line", "1 2 3 4\n", {1, 2, 3, 4}},
    {"commas and blanks", "1 , 2 ,\t3 ,4\n", {1, 2, 3, 4}},
    {"four lines", "1\n2\n3\n4\n", {1, 2, 3, 4}},
    {"comma at line end", "1,2,\n3,4\n", {1, 2, 3, 4}},
    {"fifth value skipped", "1 2 3 4 5\n", {1, 2, 3, 4}},
    {"null value", "1,,3,4\n", {1, 92, 3, 4}},
    {"four nulls", ",,,,\n", {91, 92, 93, 94}},
    {"slash", "1 2 /\n", {1, 2, 93, 94}},
    {"slash on the next line", "1 2\n/\n", {1, 2, 93, 94}},
    {"slash right after a value", "1 2 3/4\n", {1, 2, 3, 94}},
    {"repeat then the next line", "2*5\n6 7\n", {5, 5, 6, 7}},
    {"two repeats", "2*3 2*4\n", {3, 3, 4, 4}},
    {"one separator after the last copy", "2*5,,7\n", {5, 5, 93, 7}},
    {"copies left over dropped", "6*1.5\n", {1.5, 1.5, 1.5, 1.5}},
    {"null repeat before line end", "3*\n4\n", {91, 92, 93, 4}},
    {"null repeat before comma", "3*,4\n", {91, 92, 93, 4}},
    {"null repeat inside", "1,2*,4\n", {1, 92, 93, 4}},
    {"lone sign before comma", "+,2,3,4\n", {91, 2, 3, 4}},
    {"lone point before comma", "1,.,3,4\n", {1, 92, 3, 4}},
    {"lone sign before slash", "1,-/\n", {1, 92, 93, 94}},
    {"repeated lone sign", "2*-,3,4\n", {91, 92, 3, 4}},
};

TEST(ListReadAccepted, FourRealsAndWhatFollows) {
  for (const FourCase& c : kFourReals) {
    InputText ch(std::string(c.input) + "77\n");
    std::vector<double> v{91, 92, 93, 94};
    EXPECT_EQ(ch.read_reals(v, false), ReadStatus::kDone) << c.name;
    EXPECT_EQ(v, c.expected) << c.name;
    EXPECT_EQ(ch.next_integer(), 77) << c.name;
  }
}

// A repeat's copies go to targets of any kind: the int, the double and a text of width 4 all get
// 7, the text padded with blanks to "7   ".
TEST(ListReadAccepted, CopiesGoToTargetsOfEveryKind) {
  InputText ch("3*7\n'a''b' 2*'c d'\n");
  int i = 0;
  double r = 0;
  std::string t;
  EXPECT_EQ(
      ch.read({ReadTarget::of(i), ReadTarget::of(r), ReadTarget::of(t, 4)}),
      ReadStatus::kDone);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(r, 7.0);
  EXPECT_EQ(t, "7   ");

  // On the next line, a doubled apostrophe inside quotes stands for one apostrophe, and the blank
  // inside the quoted 'c d' is kept in both of its copies.
  std::string a, b, c;
  EXPECT_EQ(ch.read({ReadTarget::of(a, 3), ReadTarget::of(b, 3),
                     ReadTarget::of(c, 3)}),
            ReadStatus::kDone);
  EXPECT_EQ(a, "a'b");
  EXPECT_EQ(b, "c d");
  EXPECT_EQ(c, "c d");
}

// ---------------------------------------------------------------------------
// Refused forms

enum class Kind { kInteger, kReal, kText, kTwoIntegers, kRealThenInteger };

struct RefusedCase {
  const char* name;
  std::string input;
  Kind kind;
  ReadStatus status;
};

// Each form is read with and without an end branch; the status must be the same both ways, since
// none of these reads reaches the end of input.
const RefusedCase kRefused[] = {
    {"letter for an integer", "y\n", Kind::kInteger,
     ReadStatus::kInvalidNumber},
    {"word for a real", "yes\n", Kind::kReal, ReadStatus::kInvalidNumber},
    {"lone plus before blank", "+ 1\n", Kind::kReal,
     ReadStatus::kInvalidNumber},
    {"lone point before line end", ".\n", Kind::kReal,
     ReadStatus::kInvalidNumber},
    {"lone minus before end of input", "-", Kind::kReal,
     ReadStatus::kInvalidNumber},
    {"exponent without mantissa", "e5\n", Kind::kReal,
     ReadStatus::kInvalidNumber},
    {"quoted number", "'5'\n", Kind::kReal, ReadStatus::kInvalidNumber},
    {"letters begin the second value", "12abc\n", Kind::kTwoIntegers,
     ReadStatus::kInvalidNumber},
    {"point in an integer", "1.5\n", Kind::kInteger,
     ReadStatus::kInvalidInteger},
    {"exponent letter in an integer", "1e3\n", Kind::kInteger,
     ReadStatus::kInvalidInteger},
    {"point first in an integer", ".5\n", Kind::kInteger,
     ReadStatus::kInvalidInteger},
    {"sign exponent in an integer", "1+5\n", Kind::kInteger,
     ReadStatus::kInvalidInteger},
    {"copy of a real into an integer", "2*1.5\n", Kind::kRealThenInteger,
     ReadStatus::kInvalidInteger},
    {"above the largest integer", "2147483648\n", Kind::kInteger,
     ReadStatus::kIntegerOverflow},
    {"below the smallest integer", "-2147483649\n", Kind::kInteger,
     ReadStatus::kIntegerOverflow},
    {"integer of 45 digits", "1" + std::string(44, '0') + "\n", Kind::kInteger,
     ReadStatus::kIntegerOverflow},
    {"exponent letter before line end", "1.5e\n", Kind::kReal,
     ReadStatus::kExponentField},
    {"exponent letter before end of input", "1.5e", Kind::kReal,
     ReadStatus::kExponentField},
    {"exponent sign without digit", "1e+ \n", Kind::kReal,
     ReadStatus::kExponentField},
    {"sign exponent without digit", "1.5-\n", Kind::kReal,
     ReadStatus::kExponentField},
    {"exponent above 99999999", "1e100000000\n", Kind::kReal,
     ReadStatus::kExponentField},
    {"star without count", "*2\n", Kind::kReal, ReadStatus::kBadRepetition},
    {"signed count", "-2*1\n", Kind::kReal, ReadStatus::kBadRepetition},
    {"zero count", "0*1\n", Kind::kInteger, ReadStatus::kBadRepetition},
    {"count beyond 32 bits", "4294967296*1\n", Kind::kReal,
     ReadStatus::kBadRepetition},
    {"zero count for a text", "0*abc\n", Kind::kText,
     ReadStatus::kBadRepetition},
};

TEST(ListReadRefused, Forms) {
  for (const RefusedCase& c : kRefused) {
    for (bool branch : {false, true}) {
      InputText ch(c.input);
      int i1 = 0, i2 = 0;
      double r = 0;
      std::string t;
      std::vector<ReadTarget> targets;
      switch (c.kind) {
        case Kind::kInteger:
          targets = {ReadTarget::of(i1)};
          break;
        case Kind::kReal:
          targets = {ReadTarget::of(r)};
          break;
        case Kind::kText:
          targets = {ReadTarget::of(t, 40)};
          break;
        case Kind::kTwoIntegers:
          targets = {ReadTarget::of(i1), ReadTarget::of(i2)};
          break;
        case Kind::kRealThenInteger:
          targets = {ReadTarget::of(r), ReadTarget::of(i1)};
          break;
      }
      EXPECT_EQ(ch.read(targets, branch), c.status)
          << c.name << (branch ? " (with end branch)" : "");
    }
  }
}

// ---------------------------------------------------------------------------
// End of the input

// A read of five reals (a record-file group). Values 1, 2, 3, ... are stored
// in order; the others keep -1.
struct EndCase {
  // Each case reads five reals, starting at -1, with or without the end branch.
  const char* name;
  const char* input;
  bool end_branch;
  ReadStatus status;
  bool end_flag;
  // How many targets got their values; the first stored values are 1, 2, 3, ... in order.
  int stored;
};

// With the branch, meeting the end before five values gives kEndReached; without it, kListInEnd.
// end_flag shows whether the end was met at all, even when the read succeeded.
const EndCase kEndCases[] = {
    {"five values and line end", "1 2 3 4 5\n", true, ReadStatus::kDone, false,
     5},
    {"CR LF line end", "1 2 3 4 5\r\n", true, ReadStatus::kDone, false, 5},
    {"six values and line end", "1 2 3 4 5 6\n", true, ReadStatus::kDone, false,
     5},
    {"five values, no line end", "1 2 3 4 5", true, ReadStatus::kDone, true, 5},
    {"blanks and tab after the fifth, no line end", "1 2 3 4 5 \t ", true,
     ReadStatus::kDone, true, 5},
    {"over two lines, no line end", "1 2\n3 4\n5", true, ReadStatus::kDone,
     true, 5},
    {"fewer than five, no line end", "1 2 3", true, ReadStatus::kEndReached,
     true, 3},
    {"fewer than five, line end", "1 2 3\n", true, ReadStatus::kEndReached,
     true, 3},
    {"six values, no line end", "1 2 3 4 5 6", true, ReadStatus::kEndReached,
     true, 5},
    {"comma after the fifth, no line end", "1 2 3 4 5,", true,
     ReadStatus::kEndReached, true, 5},
    {"CR after the fifth, no line end", "1 2 3 4 5\r", true,
     ReadStatus::kEndReached, true, 5},
    {"slash, no line end", "1 2 /", true, ReadStatus::kEndReached, true, 2},
    {"blank lines only", "\n \n\t\r\n", true, ReadStatus::kEndReached, true, 0},
    {"empty input", "", true, ReadStatus::kEndReached, true, 0},
    {"no branch: empty input", "", false, ReadStatus::kListInEnd, true, 0},
    {"no branch: fewer than five", "1 2\n", false, ReadStatus::kListInEnd, true,
     2},
    {"no branch: five values, no line end", "1 2 3 4 5", false,
     ReadStatus::kDone, true, 5},
    {"no branch: six values, no line end", "1 2 3 4 5 6", false,
     ReadStatus::kDone, true, 5},
};

TEST(ListReadEnd, FiveRealGroups) {
  for (const EndCase& c : kEndCases) {
    InputText ch(c.input);
    std::vector<double> v(5, -1.0);
    EXPECT_EQ(ch.read_reals(v, c.end_branch), c.status) << c.name;
    EXPECT_EQ(ch.end_flag, c.end_flag) << c.name;
    // Targets past stored must still hold -1: a failed read does not touch the targets it did not
    // reach.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(v[i], i < c.stored ? i + 1.0 : -1.0) << c.name << " #" << i;
    }
  }
}

// Once the end flag is set, a further read meets the end before reading anything: kEndReached with
// the branch, kReadStartEnd without it, even for a read without targets, and the targets stay -1.
TEST(ListReadEnd, ReadAfterTheEndMeetsItAtTheStart) {
  InputText ch("1 2 3 4 5");
  std::vector<double> v(5, -1.0);
  ASSERT_EQ(ch.read_reals(v, true), ReadStatus::kDone);
  ASSERT_TRUE(ch.end_flag);

  std::vector<double> next(5, -1.0);
  EXPECT_EQ(ch.read_reals(next, true), ReadStatus::kEndReached);
  EXPECT_EQ(ch.read_reals(next, false), ReadStatus::kReadStartEnd);
  EXPECT_EQ(ch.read({}, false), ReadStatus::kReadStartEnd);
  EXPECT_EQ(next, std::vector<double>(5, -1.0));
  std::string name;
  // The name-field read obeys the same flag and also reports kReadStartEnd.
  EXPECT_EQ(read_name_field(ch.in, ch.end_flag, name),
            ReadStatus::kReadStartEnd);
}

TEST(ListReadEnd, EndInsideQuotes) {
  for (bool branch : {false, true}) {
    // The quote is never closed, so the text runs across the line end into the end of input.
    InputText ch("'never closed\nstill open");
    std::string t = "kept";
    EXPECT_EQ(ch.read({ReadTarget::of(t, 40)}, branch),
              branch ? ReadStatus::kEndReached : ReadStatus::kListInEnd);
    EXPECT_TRUE(ch.end_flag);
  }
}

// A read without targets waits for one line, empty or not.
struct WaitCase {
  const char* name;
  const char* input;
  bool end_branch;
  ReadStatus status;
  bool end_flag;
};

// Such a read consumes exactly one record; after it the "5" of the next line must be what
// next_integer finds. Without the branch even empty input gives kDone, with the flag set.
const WaitCase kWaitCases[] = {
    {"a line", "any text 1 2\n5\n", false, ReadStatus::kDone, false},
    {"an empty line", "\n5\n", false, ReadStatus::kDone, false},
    {"no input", "", false, ReadStatus::kDone, true},
    {"text without line end", "abc", false, ReadStatus::kDone, true},
    {"no input, end branch", "", true, ReadStatus::kEndReached, true},
};

TEST(ListReadEnd, ReadWithoutTargets) {
  for (const WaitCase& c : kWaitCases) {
    InputText ch(c.input);
    EXPECT_EQ(ch.read({}, c.end_branch), c.status) << c.name;
    EXPECT_EQ(ch.end_flag, c.end_flag) << c.name;
    if (!c.end_flag) {
      EXPECT_EQ(ch.next_integer(), 5) << c.name;
    }
  }
}

// ---------------------------------------------------------------------------
// Text items (record-file headers)

// One 40-character text item, then a line "7" that the next read must find.
struct TextCase {
  const char* name;
  std::string input;
  const char* expected;  // nullptr: the item keeps its former value
};

// An unquoted item ends at a blank, comma or slash; a quoted item may run across lines and its
// line ends, CR LF included, are dropped from the value.
const TextCase kTextCases[] = {
    {"first word of the record", "Header line of the record\n", "Header"},
    {"empty and blank lines passed over", "\n  \t \nHeader\n", "Header"},
    {"quoted over two lines", "'quoted header\nover two lines' rest\n",
     "quoted headerover two lines"},
    {"quoted over CR LF", "'over CR LF\r\nlines'\r\n", "over CR LFlines"},
    {"double quotes", "\"it's\" here\n", "it's"},
    {"doubled apostrophe", "'it''s'\n", "it's"},
    {"doubled double quote", "\"say \"\"hi\"\"\"\n", "say \"hi\""},
    {"comma first: null", ",comma first\n", nullptr},
    {"slash first: null", "/slash first\n", nullptr},
    {"slash ends the item", "2008/01/02 recorded\n", "2008"},
    {"comma ends the item", "a,b\n", "a"},
    {"quote inside an unquoted item", "a'b c\n", "a'b"},
    {"star without count", "*star\n", "*star"},
    {"repeat count", "3*abc\n", "abc"},
    {"null repeat", "2*\n", nullptr},
    {"tab first, CR LF", "\tTabbed\r\n", "Tabbed"},
    {"cut to 40", std::string(38, 'x') + "abcdef\n",
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxab"},
};

TEST(ListReadText, HeaderItems) {
  for (const TextCase& c : kTextCases) {
    // The appended "7" line checks that the read skipped the rest of the record holding the item.
    InputText ch(c.input + "7\n");
    std::string head = "before";
    EXPECT_EQ(ch.read({ReadTarget::of(head, 40)}), ReadStatus::kDone) << c.name;
    std::string expected = c.expected == nullptr ? "before" : c.expected;
    // A stored item is padded with blanks to its width of 40; a null leaves the former value
    // unpadded.
    if (c.expected != nullptr) expected.resize(40, ' ');
    EXPECT_EQ(head, expected) << c.name;
    EXPECT_EQ(ch.next_integer(), 7) << c.name;
  }
}

TEST(ListReadText, LongValuesAcrossBufferRefills) {
  // Values far longer than what their targets keep, spanning several
  // refills of the input buffer: the kept characters, and the read going on
  // right after the value.
  const std::string x(200'000, 'x');
  const std::string digits(100'000, '1');
  struct Case {
    const char* name;
    std::string input;
    std::string first, second;  // the two 40-character targets
    ReadStatus status;
  };
  // The texts of 200000 characters span several buffer refills; only the first 40 characters are
  // kept and the read must go on right after the value.
  const Case cases[] = {
      {"unquoted", x + " rest\n", x.substr(0, 40), "rest", ReadStatus::kDone},
      {"quoted over lines", "'" + x + "\n" + x + "' rest\n", x.substr(0, 40),
       "rest", ReadStatus::kDone},
      {"digits", digits + ",z\n", digits.substr(0, 40), "z", ReadStatus::kDone},
      {"digits as a repeat count", digits + "*a\n", "before", "before",
       ReadStatus::kBadRepetition},
      {"repeated", "2*" + x + "\n", x.substr(0, 40), x.substr(0, 40),
       ReadStatus::kDone},
      {"repeated, quoted", "2*'" + x + "'\n", x.substr(0, 40), x.substr(0, 40),
       ReadStatus::kDone},
  };
  for (const Case& c : cases) {
    InputText ch(c.input + "7\n");
    std::string first = "before", second = "before";
    EXPECT_EQ(ch.read({ReadTarget::of(first, 40), ReadTarget::of(second, 40)}),
              c.status)
        << c.name;
    // Only successful reads are checked for what the targets hold and for the line that follows.
    if (c.status != ReadStatus::kDone) continue;
    std::string expected_first = c.first, expected_second = c.second;
    expected_first.resize(40, ' ');
    expected_second.resize(40, ' ');
    EXPECT_EQ(first, expected_first) << c.name;
    EXPECT_EQ(second, expected_second) << c.name;
    EXPECT_EQ(ch.next_integer(), 7) << c.name;
  }
}

TEST(ListReadAccepted, LongRepeatedValueToTargetsOfEveryKind) {
  // A repeated value longer than what a repeat keeps of it: targets of the
  // first target's kind get its value; a text target gets its first
  // characters.
  const std::string one_and_zeros = "1" + std::string(100'000, '0');
  // 1 followed by 100000 zeros, times 10^-100000, is exactly 1.0; the value spans many buffer
  // refills.
  InputText ch("3*" + one_and_zeros + "e-100000\n7\n");
  double a = 0, b = 0;
  std::string t;
  EXPECT_EQ(
      ch.read({ReadTarget::of(a), ReadTarget::of(b), ReadTarget::of(t, 8)}),
      ReadStatus::kDone);
  // The two real targets get the converted value; the width-8 text target gets the first eight
  // characters of the spelling, "10000000".
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_EQ(t, "10000000");
  EXPECT_EQ(ch.next_integer(), 7);
}

// ---------------------------------------------------------------------------
// The 30-character name field

struct NameCase {
  const char* name;
  const char* input;
  ReadStatus status;
  const char* field;  // the 30 characters, when the status is kDone
  bool end_flag;
};

// The name field takes a raw line: leading blanks, quotes and tabs stay as they are, a CR before
// LF is dropped, and the field is cut or blank-padded to 30 characters.
const NameCase kNameCases[] = {
    {"short name", "out.csv\nrest\n", ReadStatus::kDone,
     "out.csv                       ", false},
    {"31 characters cut", "abcdefghijklmnopqrstuvwxyz01234\n",
     ReadStatus::kDone, "abcdefghijklmnopqrstuvwxyz0123", false},
    {"leading blanks kept", "  lead\n", ReadStatus::kDone,
     "  lead                        ", false},
    {"quotes and tab as they stand", "'q'\t\"x\" y\r\n", ReadStatus::kDone,
     "'q'\t\"x\" y                     ", false},
    {"empty line", "\n", ReadStatus::kDone, "                              ",
     false},
    {"30 characters, no line end", "abcdefghijklmnopqrstuvwxyz0123",
     ReadStatus::kDone, "abcdefghijklmnopqrstuvwxyz0123", true},
    {"35 characters, no line end", "abcdefghijklmnopqrstuvwxyz012345678",
     ReadStatus::kDone, "abcdefghijklmnopqrstuvwxyz0123", true},
    {"29 characters, no line end", "abcdefghijklmnopqrstuvwxyz012",
     ReadStatus::kFmtEnd, nullptr, true},
    {"no input", "", ReadStatus::kFmtEnd, nullptr, true},
};

TEST(NameFieldTest, Records) {
  for (const NameCase& c : kNameCases) {
    InputText ch(c.input);
    std::string name = "before";
    EXPECT_EQ(read_name_field(ch.in, ch.end_flag, name), c.status) << c.name;
    EXPECT_EQ(ch.end_flag, c.end_flag) << c.name;
    if (c.field != nullptr) {
      EXPECT_EQ(name, c.field) << c.name;
    }
  }
}

TEST(NameFieldTest, NextReadStartsOnTheNextRecord) {
  // The characters past the 30th are discarded with the rest of the line, so the next read begins
  // at "12".
  InputText ch("a name longer than thirty characters\n12\n");
  std::string name;
  ASSERT_EQ(read_name_field(ch.in, ch.end_flag, name), ReadStatus::kDone);
  EXPECT_EQ(ch.next_integer(), 12);
}

// ---------------------------------------------------------------------------
// Record-file reads through real file descriptors and across many refills

TEST(ListReadFiles, RecordFileThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string file =
      "First header\r\n\r\n'Second' header\r\n"
      " 1 2 3 4 5\r\n 6,7,8,9,10\r\n\r\n 11 12\r\n";
  // The whole text is written before any read, and the write end is closed so the reader meets end
  // of input after the last byte instead of waiting.
  ASSERT_EQ(write(fds[1], file.data(), file.size()),
            static_cast<ssize_t>(file.size()));
  close(fds[1]);
  FdTestSource source(fds[0]);
  CharSource in(source);
  bool end_flag = false;

  std::string head;
  const std::vector<ReadTarget> header{ReadTarget::of(head, 40)};
  // Each header read takes the first item of its record and skips the rest; the second read passes
  // over the empty line and reads the quoted word.
  ASSERT_EQ(list_read(in, end_flag, header, false), ReadStatus::kDone);
  EXPECT_EQ(head.substr(0, 6), "First ");
  ASSERT_EQ(list_read(in, end_flag, header, false), ReadStatus::kDone);
  EXPECT_EQ(head.substr(0, 7), "Second ");

  // 15 slots give a third group room for five targets: it gets 11 and 12, then meets the end and
  // returns kEndReached, so groups stays 2 while 11 and 12 are still stored.
  std::vector<double> samples(15, 0.0);
  int groups = 0;
  for (;;) {
    std::vector<ReadTarget> group;
    for (int k = 0; k < 5; ++k) {
      group.push_back(ReadTarget::of(samples[5 * groups + k]));
    }
    // The empty line between the second and third groups is passed over by the group read.
    if (list_read(in, end_flag, group, true) != ReadStatus::kDone) break;
    ++groups;
  }
  close(fds[0]);
  EXPECT_EQ(groups, 2);
  EXPECT_TRUE(end_flag);
  EXPECT_FALSE(in.failed());
  const std::vector<double> expected{1, 2,  3,  4,  5, 6, 7, 8,
                                     9, 10, 11, 12, 0, 0, 0};
  EXPECT_EQ(samples, expected);
}

TEST(ListReadFiles, ManyValuesAcrossBufferRefills) {
  // 20000 lines of five values k + 0.5, k = 0, 1, ..., 99999: about 0.8 MB,
  // so the input is refilled many times. The sum of all values is
  // N^2 / 2 = 5e9 exactly.
  constexpr int kValues = 100000;
  std::string file;
  for (int k = 0; k < kValues; ++k) {
    // Line ends follow every fifth value and alternate: after k = 4, 14, 24, ... a CR LF, after k
    // = 9, 19, ... a LF.
    file += ' ' + std::to_string(k) + ".5";
    if (k % 5 == 4) file += (k % 2 == 0) ? "\r\n" : "\n";
  }
  InputText ch(file);
  std::vector<double> v(5, 0.0);
  double sum = 0.0;
  int groups = 0;
  double first_of_last = -1.0;
  while (ch.read_reals(v, true) == ReadStatus::kDone) {
    ++groups;
    for (double x : v) sum += x;
    first_of_last = v[0];
  }
  EXPECT_EQ(groups, kValues / 5);
  // Every value and every partial sum is a multiple of 0.5 below 2^52, so each addition is exact
  // and the total must equal 5e9 exactly.
  EXPECT_EQ(sum, 5e9);
  // The last group starts at k = 99995, so its first value is 99995.5.
  EXPECT_EQ(first_of_last, kValues - 5 + 0.5);
}

// ---------------------------------------------------------------------------
// The in-place path and the character-by-character path

// Which way a read takes its numbers: a plain real whose bytes are all in the
// buffer is scanned in place; bytes handed over one at a time never are, so
// every value is scanned a character at a time.
enum class Path { kInPlace, kCharByChar };

// What a read left behind: its status, every target, the end-of-input flag
// and the characters after it.
struct ReadOutcome {
  ReadStatus status = ReadStatus::kDone;
  // Bit patterns keep the sign of zero, so -0.0 from one path and 0.0 from the other show as a
  // difference.
  std::vector<std::uint64_t> real_bits;  // bit patterns: -0.0 is not 0.0
  std::vector<int> integers;
  std::vector<std::string> texts;
  bool end_flag = false;
  // The characters after the read, so the two paths must also stop at the same place.
  std::vector<int> rest;
};

// One read of targets of the given kinds ('r' real, 'i' integer, 't' text
// of 40 characters) from input. An empty record comes first and is read by
// a read without targets, so that the read under test starts on bytes that
// are already buffered, as every read after a record file's first does.
ReadOutcome read_through(Path path, const std::string& input,
                         std::string_view kinds, bool end_branch) {
  // The leading empty record is read by the target-less read, so the read under test starts with
  // the bytes already buffered.
  const std::string bytes = "\n" + input;
  MemorySource whole(bytes);
  TrickleSource trickle(bytes);
  // Both sources are built and live until the end of the function; only the chosen one is read.
  CharSource in(path == Path::kInPlace ? static_cast<ByteSource&>(whole)
                                       : static_cast<ByteSource&>(trickle));
  bool end_flag = false;
  EXPECT_EQ(list_read(in, end_flag, {}, false), ReadStatus::kDone);

  // Every vector has a slot per kind but only the slot of the target's kind is used; the others
  // keep their markers, and those are compared too.
  std::vector<double> reals(kinds.size(), -123.0);
  std::vector<int> integers(kinds.size(), -123);
  std::vector<std::string> texts(kinds.size(), "before");
  std::vector<ReadTarget> targets;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    switch (kinds[k]) {
      case 'r':
        targets.push_back(ReadTarget::of(reals[k]));
        break;
      case 'i':
        targets.push_back(ReadTarget::of(integers[k]));
        break;
      default:
        targets.push_back(ReadTarget::of(texts[k], 40));
        break;
    }
  }
  ReadOutcome outcome;
  outcome.status = list_read(in, end_flag, targets, end_branch);
  for (double v : reals) {
    outcome.real_bits.push_back(std::bit_cast<std::uint64_t>(v));
  }
  outcome.integers = integers;
  outcome.texts = texts;
  outcome.end_flag = end_flag;
  // Drains the rest of the input to the end, so both paths must leave exactly the same characters.
  outcome.rest = all_chars(in);
  return outcome;
}

// Reads input both ways and expects the same outcome; returns it.
ReadOutcome read_both_ways(const std::string& name, const std::string& input,
                           std::string_view kinds, bool end_branch) {
  // Each outcome's status, targets, end flag and remaining characters must agree between the
  // in-place read and the one-byte read.
  const ReadOutcome fast =
      read_through(Path::kInPlace, input, kinds, end_branch);
  const ReadOutcome slow =
      read_through(Path::kCharByChar, input, kinds, end_branch);
  EXPECT_EQ(fast.status, slow.status) << name;
  EXPECT_EQ(fast.real_bits, slow.real_bits) << name;
  EXPECT_EQ(fast.integers, slow.integers) << name;
  EXPECT_EQ(fast.texts, slow.texts) << name;
  EXPECT_EQ(fast.end_flag, slow.end_flag) << name;
  EXPECT_EQ(fast.rest, slow.rest) << name;
  return fast;
}

TEST(ListReadBothPaths, AcceptedReals) {
  for (const RealCase& c : kAcceptedReals) {
    for (bool branch : {false, true}) {
      // The accepted reals are read with and without the branch; the value is compared as a
      // double, so 0.0 and -0.0 are equal here.
      const ReadOutcome o = read_both_ways(c.name, c.input, "r", branch);
      EXPECT_EQ(o.status, ReadStatus::kDone) << c.name;
      EXPECT_EQ(std::bit_cast<double>(o.real_bits[0]), c.expected) << c.name;
    }
  }
}

TEST(ListReadBothPaths, AcceptedIntegers) {
  for (const IntegerCase& c : kAcceptedIntegers) {
    const ReadOutcome o = read_both_ways(c.name, c.input, "i", false);
    EXPECT_EQ(o.status, ReadStatus::kDone) << c.name;
    EXPECT_EQ(o.integers[0], c.expected) << c.name;
  }
}

TEST(ListReadBothPaths, FourRealsAndWhatFollows) {
  for (const FourCase& c : kFourReals) {
    const ReadOutcome o =
        read_both_ways(c.name, std::string(c.input) + "77\n", "rrrr", false);
    EXPECT_EQ(o.status, ReadStatus::kDone) << c.name;
    for (std::size_t k = 0; k < 4; ++k) {
      // read_through starts every real at -123 instead of 91..94, so the table's kept value for
      // place k, 91 + k, maps to -123.
      const double v = std::bit_cast<double>(o.real_bits[k]);
      // Targets keep -123 where the table's value is a kept value (91..94).
      EXPECT_EQ(v, c.expected[k] == 91.0 + static_cast<double>(k)
                       ? -123.0
                       : c.expected[k])
          << c.name << " #" << k;
    }
    // The read must have stopped after its own record, leaving "77" and its line end.
    EXPECT_EQ(o.rest, (std::vector<int>{'7', '7', kLE})) << c.name;
  }
}

TEST(ListReadBothPaths, RefusedForms) {
  for (const RefusedCase& c : kRefused) {
    std::string_view kinds;
    switch (c.kind) {
      case Kind::kInteger:
        kinds = "i";
        break;
      case Kind::kReal:
        kinds = "r";
        break;
      case Kind::kText:
        kinds = "t";
        break;
      case Kind::kTwoIntegers:
        kinds = "ii";
        break;
      case Kind::kRealThenInteger:
        kinds = "ri";
        break;
    }
    for (bool branch : {false, true}) {
      EXPECT_EQ(read_both_ways(c.name, c.input, kinds, branch).status, c.status)
          << c.name;
    }
  }
}

TEST(ListReadBothPaths, FiveRealGroupsAtTheEnd) {
  for (const EndCase& c : kEndCases) {
    const ReadOutcome o =
        read_both_ways(c.name, c.input, "rrrrr", c.end_branch);
    EXPECT_EQ(o.status, c.status) << c.name;
    EXPECT_EQ(o.end_flag, c.end_flag) << c.name;
    for (int k = 0; k < 5; ++k) {
      // The targets start at -123 here, not -1 as in the direct test.
      EXPECT_EQ(std::bit_cast<double>(o.real_bits[static_cast<std::size_t>(k)]),
                k < c.stored ? k + 1.0 : -123.0)
          << c.name << " #" << k;
    }
  }
}

// Forms of the record files that the in-place path takes, and forms it must
// leave to the scanners: without the first kind the comparisons above would
// not reach it at all.
TEST(InPlaceRealTest, TakesPlainNumbersAndLeavesTheRest) {
  // length counts the bytes taken: leading blanks and line ends, the number, then the blanks after
  // it or one comma (After::kComma); a line end, slash or other byte after it is left. kBytesEnd
  // means the blanks after it ran to the end of the bytes.
  const struct {
    const char* bytes;
    bool taken;
    double value;              // when taken
    std::size_t length;        // when taken
    InPlaceReal::After after;  // when taken
  } kCases[] = {
      {"  1.5 2\n", true, 1.5, 6, InPlaceReal::After::kOther},
      {"-2.25,3\n", true, -2.25, 6, InPlaceReal::After::kComma},
      {"\r\n\n 12E-1 \n", true, 1.2, 10, InPlaceReal::After::kOther},
      {"1.5-3\n", true, 0.0015, 5, InPlaceReal::After::kOther},
      {"+7d2/", true, 700.0, 4, InPlaceReal::After::kOther},
      {"-0.0 ", true, -0.0, 5, InPlaceReal::After::kBytesEnd},
      {"0.000125\n", true, 0.000125, 8, InPlaceReal::After::kOther},
      // The common spelling, with the bytes after it that its words need.
      {"  9.894263e+00   1.0\n", true, 9.894263, 17,
       InPlaceReal::After::kOther},
      {"-1.25D-3,         \n", true, -0.00125, 9, InPlaceReal::After::kComma},
      {"5.5e12345         \n", false, 0, 0, {}},  // far out of exact range
      {"1.5", false, 0, 0, {}},                   // its end is not buffered
      {"1.5e", false, 0, 0, {}},                  // nor the exponent's
      {"3*1.5\n", false, 0, 0, {}},               // a repeat count
      {",\n", false, 0, 0, {}},                   // a null value
      {"/\n", false, 0, 0, {}},                   // a slash
      {"\r1.5\n", false, 0, 0, {}},               // a lone carriage return
      {".\n", false, 0, 0, {}},                   // no digit
      {"1.5e+\n", false, 0, 0, {}},               // an exponent without digits
      {"1234567890123456\n", false, 0, 0, {}},    // 16 significant digits
      {"1e23\n", false, 0, 0, {}},                // 10^23 is no exact double
      {"1e100000000\n", false, 0, 0, {}},         // an exponent out of range
  };
  for (const auto& c : kCases) {
    // An empty result means the scanner declined and the character-by-character scanner must read
    // the value.
    const std::optional<InPlaceReal> real = scan_real_in_place(c.bytes);
    ASSERT_EQ(real.has_value(), c.taken) << c.bytes;
    if (!c.taken) continue;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(real->value),
              std::bit_cast<std::uint64_t>(c.value))
        << c.bytes;
    EXPECT_EQ(real->length, c.length) << c.bytes;
    EXPECT_EQ(real->after, c.after) << c.bytes;
  }
}

// Records of five numbers in spellings around the common one the in-place
// path takes with eight-byte words ("9.894263e+00"): every digit count of the
// fraction and the exponent, every exponent letter and sign, signs, blanks,
// tabs and commas between, CR LF and LF line ends, and spellings just outside
// the common one (no fraction digit, eight of them, an exponent of four
// digits or without its letter, several integer digits, a point first).
// Read in place and a character at a time, every record gives the same
// values, status and rest.
TEST(ListReadBothPaths, RandomRecordsAroundTheCommonSpelling) {
  // A linear congruential generator with a fixed seed makes the 3000 records the same on every
  // run; next takes the upper bits of the state, which vary more than its low bits.
  std::uint64_t state = 0x9e3779b97f4a7c15;
  const auto next = [&state](std::uint64_t bound) {
    state = state * 6364136223846793005 + 1442695040888963407;
    return (state >> 33) % bound;
  };
  const auto digits = [&](std::uint64_t count) {
    std::string text;
    for (std::uint64_t k = 0; k < count; ++k) {
      text += static_cast<char>('0' + next(10));
    }
    return text;
  };
  const auto number = [&] {
    std::string text;
    if (next(4) == 0) text += next(2) == 0 ? "-" : "+";
    const std::uint64_t form = next(10);
    // Form 0 appends more digits after the integer digits below, so it yields a plain integer of
    // two to eleven digits with no point.
    if (form == 0) {
      text += digits(1 + next(4));  // several integer digits
    } else if (form == 1) {
      text += ".";  // a point first
    } else {
      text += digits(1);
      text += ".";
    }
    // Form 2 gives zero to nine fraction digits, so it covers a point with no fraction digit and
    // eight fraction digits; the others give one to seven.
    text += digits(form == 2 ? next(10) : 1 + next(7));
    // Four in five numbers get an exponent: a letter in seven of eight, a sign in two of three,
    // and zero to four digits, so refused forms such as "1.5e" occur and their statuses are
    // compared too.
    if (next(5) != 0) {
      if (next(8) != 0) text += "eEdD"[next(4)];
      if (next(3) != 0) text += next(2) == 0 ? "-" : "+";
      text += digits(next(5));
    }
    return text;
  };
  const char* const kGaps[] = {" ", "   ", "\t", " , ", ",", "\t,  ", "  "};
  for (int r = 0; r < 3000; ++r) {
    std::string record = next(2) == 0 ? "  " : "";
    for (int k = 0; k < 5; ++k) {
      if (k > 0) record += kGaps[next(std::size(kGaps))];
      record += number();
    }
    // The read of five stops after the fifth value and skips the rest of the line, so this word
    // must not reach any target.
    if (next(6) == 0) record += " x";  // after the last value: skipped
    record += next(3) == 0 ? "\r\n" : "\n";
    // The following line lets the remaining characters show where each path stopped.
    const std::string input = record + "7.5 8.5\n";
    for (bool branch : {false, true}) {
      // Each record is read with and without the branch; only agreement between the paths is
      // checked, not the values.
      read_both_ways(record, input, "rrrrr", branch);
    }
  }
}

// The eight-byte words against the bytes one at a time: the run of digits
// a word begins with and its value, for words of digits broken by every
// other byte value at every place.
TEST(DigitWordTest, RunAndValueAgreeWithTheBytes) {
  // Skipped where kDigitWords is false, since the words are then not compared byte by byte.
  if constexpr (!kDigitWords)
    GTEST_SKIP() << "words do not store bytes in order";
  std::uint64_t state = 12345;
  for (int k = 0; k < 20000; ++k) {
    char bytes[8];
    for (char& b : bytes) {
      state = state * 6364136223846793005 + 1442695040888963407;
      // Each byte becomes a digit from bits 40 and up of the generator's state.
      b = static_cast<char>('0' + (state >> 40) % 10);
    }
    // k cycles through every place 0 to 7 and "none"; k / 9 % 256 gives each place every byte
    // value, digits included, since the reference run is counted from the bytes either way.
    const int cut = k % 9;  // where a non-digit stands, 8 for none
    if (cut < 8) bytes[cut] = static_cast<char>(k / 9 % 256);
    int run = 0;
    std::uint64_t value = 0;
    // The reference: the count of leading digit bytes and their decimal value, at most eight
    // digits.
    while (run < 8 && bytes[run] >= '0' && bytes[run] <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(bytes[run] - '0');
      ++run;
    }
    const std::uint64_t word = load_digit_word(bytes);
    ASSERT_EQ(digit_run(word), run) << k;
    // The value is only checked when the word begins with at least one digit.
    if (run > 0) {
      ASSERT_EQ(digit_run_value(word, run), value) << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Report texts

TEST(ReadStatusTextTest, FirstReportLines) {
  const struct {
    ReadStatus status;
    const char* text;
  } kTexts[] = {
      {ReadStatus::kInvalidNumber,
       "invalid number: incomprehensible list input"},
      {ReadStatus::kInvalidInteger,
       "invalid integer: read unexpected character"},
      {ReadStatus::kIntegerOverflow, "invalid integer: integer overflow"},
      {ReadStatus::kExponentField,
       "exponent field: incomprehensible list input"},
      {ReadStatus::kBadRepetition,
       "bad repetition count: incomprehensible list input"},
      {ReadStatus::kListInEnd, "list in: end of file"},
      {ReadStatus::kReadStartEnd, "read start: end of file"},
      {ReadStatus::kFmtEnd, "fmt: end of file"},
  };
  // Each status other than kDone and kEndReached has the first line of its report checked here.
  for (const auto& t : kTexts) EXPECT_EQ(read_status_text(t.status), t.text);
}

}  // namespace
}  // namespace smproc
