#include "soak/soak_case.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "layout/record_files.h"

namespace smproc::soak {

// The digits of v >= 0, with leading zeros up to `width`.
std::string zero_padded(long long v, int width) {
  std::string digits = std::to_string(v);
  while (digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(digits.begin(), '0');
  }
  return digits;
}

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  long long in(long long lo, long long hi) {
    return lo + static_cast<long long>(next() %
                                       static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return in(1, 100) <= percent; }

 private:
  std::uint64_t state_;
};

// A decimal with three places, held as thousandths, written in one of the
// forms the record reader accepts.
std::string write_thousandths(long long t, Random& rng) {
  const bool negative = t < 0;
  const long long a = negative ? -t : t;
  std::string digits = std::to_string(a);
  std::string text;
  switch (rng.in(0, 4)) {
    case 0: {  // 12.345, .345
      const std::string whole = std::to_string(a / 1000);
      const std::string frac = zero_padded(a % 1000, 3);
      text = (whole == "0" && rng.chance(50) ? "" : whole) + "." + frac;
      break;
    }
    case 1:  // 12345e-3
      text = digits + (rng.chance(50) ? "e-3" : "E-03");
      break;
    case 2:  // 12345D-3
      text = digits + "D-3";
      break;
    case 3:  // 12345-3: the exponent's sign alone
      text = digits + "-3";
      break;
    default: {  // 1.2345e1
      const std::string mantissa =
          digits.size() > 1 ? digits.substr(0, 1) + "." + digits.substr(1)
                            : digits;
      const long long exponent = static_cast<long long>(digits.size()) - 4;
      text = mantissa + "e" + std::to_string(exponent);
      break;
    }
  }
  std::string sign = negative ? "-" : rng.chance(10) ? "+" : "";
  return sign + text;
}

// One component record: its text, and every value it holds in order
// (the values of an incomplete last line included).
struct Record {
  std::string text;
  std::vector<long long> values;
};

Record make_record(int component, Random& rng) {
  Record r;
  // Mostly short records, which keep a sanitizer build of the soak quick;
  // a fifth reach up to 3000 values and transform lengths up to 4096.
  const long long size_class = rng.in(1, 10);
  const int n = static_cast<int>(size_class <= 5   ? rng.in(5, 100)
                                 : size_class <= 8 ? rng.in(101, 1000)
                                                   : rng.in(1001, 3000));
  const std::string eol = rng.chance(30) ? "\r\n" : "\n";
  r.text = "Station SOAK " +
           std::string(kRecordFileNames[component].substr(9)) + " component" +
           eol + "dt=0.01 s npts=" + std::to_string(n) + eol;
  const long long scale = rng.chance(50) ? 1000 : 1000000;
  for (int i = 0; i < n; ++i) {
    r.values.push_back(rng.in(-scale, scale));
  }
  for (int i = 0; i < n; i += 5) {
    if (rng.chance(2)) r.text += eol;  // a blank line
    const int end = std::min(n, i + 5);
    for (int j = i; j < end; ++j) {
      if (j > i) {
        const long long sep = rng.in(0, 3);
        r.text += sep == 0 ? " " : sep == 1 ? "  " : sep == 2 ? ", " : "\t";
      } else {
        r.text += "  ";
      }
      r.text += write_thousandths(r.values[static_cast<std::size_t>(j)], rng);
    }
    if (end < n || rng.chance(80)) r.text += eol;
  }
  return r;
}

// A decimal with two places (seconds or hertz) as a typed answer, and the
// double the program makes of it.
struct TypedDecimal {
  std::string text;
  double value;
};

TypedDecimal in_hundredths(long long hundredths) {
  const long long a = hundredths < 0 ? -hundredths : hundredths;
  const std::string frac = zero_padded(a % 100, 2);
  TypedDecimal s;
  if (hundredths < 0) s.text.push_back('-');
  s.text.append(std::to_string(a / 100)).append(".").append(frac);
  std::from_chars(s.text.data(), s.text.data() + s.text.size(), s.value);
  return s;
}

// One typed answer: sometimes after a blank line, sometimes with a value
// after it that the read ignores.
std::string answer(const std::string& value, Random& rng,
                   const std::string& eol) {
  std::string line;
  if (rng.chance(5)) line += eol;
  if (rng.chance(10)) line += "  ";
  line += value;
  if (rng.chance(10)) line += " 7";
  return line + eol;
}

std::string random_name(Random& rng) {
  static constexpr std::string_view kChars =
      "abcdefghijklmnopqrstuvwxyz0123456789_-.";
  const long long length = rng.in(1, 40);
  std::string name = "w";
  for (long long i = 1; i < length; ++i) {
    name += kChars[static_cast<std::size_t>(
        rng.in(0, static_cast<long long>(kChars.size()) - 1))];
  }
  return name;
}

int transform_length(int nt) {
  int nf = 4;
  while (nf < nt) nf *= 2;
  return nf;
}

}  // namespace

Case make_case(std::uint64_t seed) {
  Random rng(seed);
  Case c;
  std::array<Record, 3> records;
  for (int k = 0; k < 3; ++k) {
    records[static_cast<std::size_t>(k)] = make_record(k, rng);
    c.records[static_cast<std::size_t>(k)] =
        records[static_cast<std::size_t>(k)].text;
  }
  c.nt = static_cast<int>(records[2].values.size() / 5 * 5);
  c.nf = transform_length(c.nt);

  const std::string eol = rng.chance(20) ? "\r\n" : "\n";
  std::array<bool, 3> negate{};
  const long long myes = rng.in(0, 2);
  c.script += answer(std::to_string(myes), rng, eol);
  if (myes == 1) {
    for (bool& n : negate) {
      const long long my = rng.in(0, 2);
      n = my == 1;
      c.script += answer(std::to_string(my), rng, eol);
    }
  }

  const bool band_pass = rng.chance(40);
  c.script += answer(band_pass ? "1" : "0", rng, eol);
  if (band_pass) {
    long long corner = rng.in(0, 200);  // hundredths of a hertz
    std::string corners;
    for (int i = 0; i < 4; ++i) {
      if (i > 0) corners += rng.chance(30) ? eol : " ";
      corners += in_hundredths(corner).text;
      corner += rng.in(1, 2000);
    }
    c.script += corners + eol;
  }

  // No operator in half the runs: with no filter either, those runs have
  // every sample checked.
  const long long nit = rng.chance(50) ? 0 : rng.in(1, 3);
  c.script += answer(std::to_string(nit), rng, eol);

  const bool identity = !band_pass && nit == 0;
  int nstime = 0;
  int count = c.nt;
  if (rng.chance(50)) {
    c.script += answer("1", rng, eol);
    const TypedDecimal start = in_hundredths(rng.in(0, c.nt - 1));
    const TypedDecimal dur =
        in_hundredths(rng.chance(5) ? rng.in(33000, 40000) : rng.in(0, c.nt));
    c.script += answer(start.text, rng, eol);
    c.script += answer(dur.text, rng, eol);
    nstime = static_cast<int>(start.value / smproc::kDt);
    count = std::min(static_cast<int>(dur.value / smproc::kDt) + 1, kCapacity);
  } else {
    c.script += answer("0", rng, eol);
  }

  const long long skip = rng.in(0, 5);
  c.stride = static_cast<int>(skip) + 1;
  c.script += answer(std::to_string(skip), rng, eol);
  c.rows = (count + c.stride - 1) / c.stride;

  std::string typed = random_name(rng);
  if (typed.size() < kNameWidth && rng.chance(20)) typed += "   ";
  c.script += typed + eol;
  c.name = typed.substr(0, kNameWidth);
  c.name.erase(c.name.find_last_not_of(' ') + 1);
  const long long last = rng.in(0, 3);
  c.script += last == 0 ? eol : last == 1 ? "done" + eol : last == 2 ? "x" : "";

  if (identity) {
    // The sample arrays as record input leaves them: every value read
    // stored in order, the counted ones less the first value, the first
    // nt negated when asked. After the transform pair, elements up to nf
    // are the first nt of these and zeros; beyond nf they stay as stored.
    std::array<std::vector<long long>, 3> xr;
    for (std::size_t k = 0; k < 3; ++k) {
      xr[k].assign(kCapacity, 0);
      const std::vector<long long>& v = records[k].values;
      std::copy(v.begin(), v.end(), xr[k].begin());
      const std::size_t counted = v.size() / 5 * 5;
      for (std::size_t i = 0; i < counted; ++i) xr[k][i] -= v[0];
      if (negate[k]) {
        for (int i = 0; i < c.nt; ++i) xr[k][static_cast<std::size_t>(i)] *= -1;
      }
      for (int i = c.nt; i < c.nf; ++i) xr[k][static_cast<std::size_t>(i)] = 0;
    }
    for (int r = 0; r < c.rows; ++r) {
      const long long source =
          1 + static_cast<long long>(r) * c.stride + nstime;
      for (std::size_t k = 0; k < 3; ++k) {
        const bool inside = source >= 1 && source <= kCapacity;
        c.expected.push_back(
            inside ? xr[k][static_cast<std::size_t>(source - 1)] : 0);
      }
    }
  }
  return c;
}

std::uint64_t run_seed(std::uint64_t seed, int index) {
  Random mix(seed ^
             (0x5851f42d4c957f2dull * static_cast<std::uint64_t>(index + 1)));
  return mix.next();
}
}  // namespace smproc::soak
