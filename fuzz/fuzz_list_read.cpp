// Fuzzes the list-style read and the 30-character name field.
//
// The first four bytes choose the reads, the rest is the input they read:
//   byte 0  bits 0-2: targets per read (taken mod 6)
//           bit 3:    the reads have an end branch
//           bits 4-5: where a name field read stands instead of a list read
//                     (0 never, 1 first, 2 every second read, 3 every third)
//           bits 6-7: 3 selects the round-trip mode below
//   bytes 1-2: the kinds of the five targets, two bits each
//              (1 integer, 2 text of 40 characters, 0 and 3 real)
//   byte 3: the chunk sizes in which the second pass receives the bytes
//
// Reads repeat until the end is met or a read fails (and once more after
// that, which must only not crash), at most kMaxReads times. The same
// reads run twice: once over a source that hands out one byte per call, so
// that the read position is known, and once over a source that hands out
// chunks of varying size. Both passes must give the same statuses and
// values, and every read must keep the rules of the reader: statuses that
// fit its end branch, a completed read that stops right after a line end,
// an end-of-input flag only when the input is used up, a set flag that
// ends the next read at once without touching its targets.
//
// Round-trip mode: the input after the header is cut into 8-byte doubles
// and 4-byte integers; each is written in several decimal forms and read
// back, and must come back unchanged.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/layout.h"
#include "text/reading/byte_source.h"
#include "text/reading/char_source.h"
#include "text/reading/list_reader.h"
#include "text/reading/name_field.h"

namespace {

using smproc::ByteSource;
using smproc::CharSource;
using smproc::ReadStatus;
using smproc::ReadTarget;

constexpr std::size_t kHeaderSize = 4;
constexpr int kMaxTargets = 5;
constexpr int kMaxReads = 256;
constexpr std::size_t kTextLength = 40;

// Stops the process with a message; libFuzzer keeps the input.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// Hands out one byte per call, so that the count handed out is the read
// position (a carriage return looks one byte ahead).
class OneByteSource : public ByteSource {
 public:
  explicit OneByteSource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    if (n == 0 || pos_ == bytes_.size()) {
      exhausted_ = true;
      return 0;
    }
    buf[0] = bytes_[pos_++];
    return 1;
  }
  std::size_t position() const { return pos_; }
  bool exhausted() const { return exhausted_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool exhausted_ = false;
};

// Hands out chunks whose sizes follow a small generator seeded by `seed`,
// so that line ends and values fall across chunk boundaries.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(std::string_view bytes, std::uint8_t seed)
      : bytes_(bytes), state_(seed), largest_(1u + (seed & 0x3fu)) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    state_ = state_ * 1103515245u + 12345u;
    std::size_t size = 1 + (state_ >> 16) % largest_;
    size = std::min({size, n, bytes_.size() - pos_});
    std::memcpy(buf, bytes_.data() + pos_, size);
    pos_ += size;
    return static_cast<std::ptrdiff_t>(size);
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::uint32_t state_;
  std::uint32_t largest_;
};

struct Plan {
  int target_count = 0;
  bool end_branch = false;
  int name_schedule = 0;
  ReadTarget::Kind kinds[kMaxTargets] = {};
  std::uint8_t chunk_seed = 0;

  bool is_name_read(int index) const {
    switch (name_schedule) {
      case 1:
        return index == 0;
      case 2:
        return index % 2 == 1;
      case 3:
        return index % 3 == 2;
      default:
        return false;
    }
  }
};

Plan make_plan(const std::uint8_t* header) {
  Plan plan;
  plan.target_count = (header[0] & 7) % (kMaxTargets + 1);
  plan.end_branch = (header[0] & 8) != 0;
  plan.name_schedule = (header[0] >> 4) & 3;
  const unsigned kind_bits = header[1] | (unsigned{header[2]} << 8);
  for (int i = 0; i < kMaxTargets; ++i) {
    switch ((kind_bits >> (2 * i)) & 3) {
      case 1:
        plan.kinds[i] = ReadTarget::Kind::kInteger;
        break;
      case 2:
        plan.kinds[i] = ReadTarget::Kind::kText;
        break;
      default:
        plan.kinds[i] = ReadTarget::Kind::kReal;
        break;
    }
  }
  plan.chunk_seed = header[3];
  return plan;
}

// The targets of one read with recognisable starting values.
struct Values {
  int integers[kMaxTargets];
  double reals[kMaxTargets];
  std::string texts[kMaxTargets];

  Values() {
    for (int i = 0; i < kMaxTargets; ++i) {
      integers[i] = -12345 - i;
      reals[i] = -0.125 * (i + 1);
      texts[i] = std::string(kTextLength, static_cast<char>('a' + i));
    }
  }

  bool same_as(const Values& o) const {
    for (int i = 0; i < kMaxTargets; ++i) {
      if (integers[i] != o.integers[i] || texts[i] != o.texts[i] ||
          std::memcmp(&reals[i], &o.reals[i], sizeof(double)) != 0) {
        return false;
      }
    }
    return true;
  }
};

std::vector<ReadTarget> targets_for(const Plan& plan, Values& v) {
  std::vector<ReadTarget> targets;
  for (int i = 0; i < plan.target_count; ++i) {
    switch (plan.kinds[i]) {
      case ReadTarget::Kind::kInteger:
        targets.push_back(ReadTarget::of(v.integers[i]));
        break;
      case ReadTarget::Kind::kReal:
        targets.push_back(ReadTarget::of(v.reals[i]));
        break;
      case ReadTarget::Kind::kText:
        targets.push_back(ReadTarget::of(v.texts[i], kTextLength));
        break;
    }
  }
  return targets;
}

bool is_failure(ReadStatus s) {
  return s != ReadStatus::kDone && s != ReadStatus::kEndReached;
}

// What one read left: its status, the flag, its targets.
struct ListReadResult {
  ReadStatus status;
  bool end_flag;
  Values values;
  std::string name;
};

void check_list_read(const Plan& plan, ReadStatus status, bool flag_before,
                     bool flag_after, std::size_t pos_before,
                     const OneByteSource& source, const Values& before,
                     const Values& after, std::string_view data) {
  if (plan.end_branch) {
    check(
        status != ReadStatus::kListInEnd && status != ReadStatus::kReadStartEnd,
        "a read with an end branch reported the end as a failure");
  } else {
    check(status != ReadStatus::kEndReached,
          "a read without an end branch took an end branch");
  }
  check(status != ReadStatus::kFmtEnd, "a list read gave the name field end");
  if (flag_before) {
    check(status == (plan.end_branch ? ReadStatus::kEndReached
                                     : ReadStatus::kReadStartEnd),
          "a read after the end did not end at once");
    check(source.position() == pos_before, "a read after the end moved");
    check(after.same_as(before), "a read after the end changed a target");
  }
  if (status == ReadStatus::kDone && !flag_after) {
    check(source.position() > pos_before, "a completed read did not advance");
    check(data[source.position() - 1] == '\n',
          "a completed read did not stop right after a line end");
  }
  if (status == ReadStatus::kEndReached) {
    check(flag_after, "an end branch without the end-of-input flag");
  }
  for (int i = 0; i < kMaxTargets; ++i) {
    check(after.texts[i].size() == kTextLength,
          "a text target lost its length");
  }
}

void check_name_read(ReadStatus status, bool flag_before, bool flag_after,
                     std::size_t pos_before, const OneByteSource& source,
                     const std::string& name, std::string_view data) {
  check(status == ReadStatus::kDone || status == ReadStatus::kFmtEnd ||
            status == ReadStatus::kReadStartEnd,
        "the name field gave a status of its own kind");
  if (flag_before) {
    check(status == ReadStatus::kReadStartEnd, "a name read after the end");
    check(source.position() == pos_before, "a name read after the end moved");
  }
  if (status == ReadStatus::kFmtEnd) check(flag_after, "fmt end without flag");
  if (status == ReadStatus::kDone) {
    check(name.size() == smproc::kNameFieldWidth, "a name of the wrong width");
    if (!flag_after) {
      check(source.position() > pos_before, "a name read did not advance");
      check(data[source.position() - 1] == '\n',
            "a name read did not stop right after a line end");
    }
  }
}

// Runs the planned reads over `source`. With `one_byte` set the invariants
// are checked against the known read position.
std::vector<ListReadResult> run_reads(const Plan& plan, ByteSource& source,
                                      const OneByteSource* one_byte,
                                      std::string_view data) {
  CharSource in(source);
  bool end_flag = false;
  std::vector<ListReadResult> outcomes;
  Values values;
  bool failed = false;
  for (int index = 0; index < kMaxReads; ++index) {
    const bool flag_before = end_flag;
    const std::size_t pos_before = one_byte ? one_byte->position() : 0;
    ListReadResult outcome{};
    if (plan.is_name_read(index)) {
      outcome.status = smproc::read_name_field(in, end_flag, outcome.name);
      if (one_byte && !failed) {
        check_name_read(outcome.status, flag_before, end_flag, pos_before,
                        *one_byte, outcome.name, data);
      }
    } else {
      const Values before = values;
      const std::vector<ReadTarget> targets = targets_for(plan, values);
      outcome.status =
          smproc::list_read(in, end_flag, targets, plan.end_branch);
      if (one_byte && !failed) {
        check_list_read(plan, outcome.status, flag_before, end_flag, pos_before,
                        *one_byte, before, values, data);
      }
    }
    if (end_flag && one_byte) {
      check(one_byte->exhausted(), "the end-of-input flag before the end");
    }
    outcome.end_flag = end_flag;
    outcome.values = values;
    outcomes.push_back(std::move(outcome));
    const ReadStatus status = outcomes.back().status;
    if (failed || status == ReadStatus::kEndReached ||
        status == ReadStatus::kReadStartEnd) {
      break;
    }
    // One more read after a failure must not crash either. It is not
    // checked further: the program never reads again after a failure, and
    // the character the failed read gave back is still pending.
    failed = is_failure(status);
  }
  return outcomes;
}

void fuzz_reads(const std::uint8_t* data, std::size_t size) {
  const Plan plan = make_plan(data);
  const std::string_view input(
      reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  OneByteSource one_byte(input);
  const std::vector<ListReadResult> first =
      run_reads(plan, one_byte, &one_byte, input);
  ChunkSource chunks(input, plan.chunk_seed);
  const std::vector<ListReadResult> second =
      run_reads(plan, chunks, nullptr, input);
  check(first.size() == second.size(), "chunking changed the number of reads");
  for (std::size_t i = 0; i < first.size(); ++i) {
    check(first[i].status == second[i].status, "chunking changed a status");
    check(first[i].end_flag == second[i].end_flag, "chunking changed the flag");
    check(first[i].values.same_as(second[i].values),
          "chunking changed a value");
    check(first[i].name == second[i].name, "chunking changed a name");
  }
}

// Reads `text` into one real target; returns the status.
ReadStatus read_one(std::string_view text, const ReadTarget& target) {
  smproc::MemorySource source(text);
  CharSource in(source);
  bool end_flag = false;
  return smproc::list_read(in, end_flag, {&target, 1}, false);
}

// Writes `v` with std::to_chars in the given way.
std::string written(double v, std::chars_format format, int precision) {
  char buf[1100];
  const auto r = precision < 0 ? std::to_chars(buf, buf + sizeof buf, v, format)
                               : std::to_chars(buf, buf + sizeof buf, v, format,
                                               precision);
  return std::string(buf, r.ptr);
}

// The other spellings of the same number: exponent letter D, the exponent
// sign alone ("1.5-3"), an explicit plus sign, a point without fraction.
std::vector<std::string> spellings(const std::string& text) {
  std::vector<std::string> out{text};
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string d = text;
    d[e] = 'D';
    out.push_back(d);
    if (text[e + 1] == '+' || text[e + 1] == '-') {
      out.push_back(text.substr(0, e) + text.substr(e + 1));
    }
  } else if (text.find('.') == std::string::npos) {
    out.push_back(text + ".");
  }
  if (text[0] != '-') out.push_back("+" + text);
  return out;
}

void round_trip_real(double v) {
  if (!std::isfinite(v)) return;
  const std::string forms[] = {
      written(v, std::chars_format::general, -1),
      written(v, std::chars_format::scientific, -1),
      written(v, std::chars_format::fixed, -1),
      written(v, std::chars_format::scientific, 25),
  };
  for (const std::string& form : forms) {
    for (const std::string& text : spellings(form)) {
      double got = std::numeric_limits<double>::quiet_NaN();
      const ReadStatus status = read_one(text + " ,\n", ReadTarget::of(got));
      check(status == ReadStatus::kDone, "a written real was refused");
      check(got == v, "a written real came back changed");
    }
  }
}

void round_trip_integer(std::int32_t v) {
  char buf[16];
  const std::string text(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  int got = v == 0 ? 1 : 0;
  check(read_one(text + "\r\n", ReadTarget::of(got)) == ReadStatus::kDone,
        "a written integer was refused");
  check(got == v, "a written integer came back changed");
  // The repeat form gives the same value to both targets.
  int a = 0, b = 1;
  const ReadTarget pair[] = {ReadTarget::of(a), ReadTarget::of(b)};
  smproc::MemorySource source("2*" + text + "\n");
  CharSource in(source);
  bool end_flag = false;
  check(smproc::list_read(in, end_flag, pair, false) == ReadStatus::kDone,
        "a repeated integer was refused");
  check(a == v && b == v, "a repeated integer came back changed");
}

void fuzz_round_trips(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = kHeaderSize;
  while (pos + 12 <= size) {
    double v;
    std::memcpy(&v, data + pos, sizeof v);
    round_trip_real(v);
    std::int32_t i;
    std::memcpy(&i, data + pos + 8, sizeof i);
    round_trip_integer(i);
    pos += 12;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < kHeaderSize) return 0;
  if ((data[0] >> 6) == 3) {
    fuzz_round_trips(data, size);
  } else {
    fuzz_reads(data, size);
  }
  return 0;
}
