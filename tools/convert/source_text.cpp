/*
 * Holds text helpers the format readers share for header values, fixed-column sample blocks and
 * the wording of their errors. parse_real and parse_integer accept only the whole trimmed field.
 * parse_layout reads a layout like "(8F10.3)" into a FieldLayout. read_fixed_block then cuts each
 * line into fields by that layout, moving a line index the caller holds. The case-insensitive
 * matching in starts_with_nocase and find_nocase folds only ASCII letters.
 */
#include "convert/source_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "common/text.h"

namespace smproc::tools {

std::string shown(std::string_view s) {
  // Messages quote at most 40 characters of the offending text.
  constexpr std::size_t kShown = 40;
  return quoted(s, kShown);
}

std::string number_text(double v) { return shortest_number(v); }

std::optional<double> parse_real(std::string_view s) {
  double v = 0;
  // Trimming first lets the spaces padding a fixed-width field through.
  if (!parse_finite_number(trim(s), &v)) return std::nullopt;
  return v;
}

std::optional<long long> parse_integer(std::string_view s) {
  s = trim(s);
  // One leading '+' is dropped because from_chars rejects it. "", "+" and "++5" give nullopt, and
  // so does trailing text such as "12a".
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::size_t> whole_count(double v) {
  constexpr double kMost = 1e9;
  // Whole values from 0 to 1e9 only. NaN fails the negated test, and 3.5 or -1 give nullopt.
  if (!(v >= 0 && v <= kMost) || std::floor(v) != v) return std::nullopt;
  return static_cast<std::size_t>(v);
}

std::optional<FieldLayout> parse_layout(std::string_view s) {
  s = trim(s);
  // The parentheses are optional: "(8F10.3)" and "8F10.3" read alike.
  if (!s.empty() && s.front() == '(') s.remove_prefix(1);
  if (!s.empty() && s.back() == ')') s.remove_suffix(1);
  std::size_t i = 0;
  auto digits = [&](int* v) {
    const std::size_t first = i;
    *v = 0;
    // Stops once the value reaches 100000, so a long digit run cannot overflow int. The digit left
    // over then fails the check after it, giving nullopt.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && *v < 100000) {
      *v = *v * 10 + (s[i] - '0');
      ++i;
    }
    return i > first;
  };
  FieldLayout layout;
  if (!digits(&layout.per_line) || i >= s.size()) return std::nullopt;
  const char kind = static_cast<char>(s[i] | 0x20);
  if (kind != 'f' && kind != 'e' && kind != 'i' && kind != 'g') {
    return std::nullopt;
  }
  ++i;
  if (!digits(&layout.width)) return std::nullopt;
  // Decimals are optional ("I8") and, when given, are checked but not kept.
  if (i < s.size()) {
    int decimals = 0;
    if (s[i] != '.' || (++i, !digits(&decimals)) || i != s.size()) {
      return std::nullopt;
    }
  }
  // For example, "8F10.3" gives 8 per line, 10 wide; "0F10" and "8F50" are refused.
  constexpr int kMostPerLine = 100, kWidest = 40;
  if (layout.per_line < 1 || layout.per_line > kMostPerLine ||
      layout.width < 1 || layout.width > kWidest) {
    return std::nullopt;
  }
  return layout;
}

bool read_fixed_block(std::string_view name,
                      const std::vector<std::string_view>& lines,
                      std::size_t* line, std::size_t count,
                      const FieldLayout& layout, const char* what,
                      std::vector<double>* out, std::string* err) {
  const auto per_line = static_cast<std::size_t>(layout.per_line);
  const auto width = static_cast<std::size_t>(layout.width);
  const std::size_t first = out->size();
  // Room for the block, but never more than the lines left could hold (a
  // count misread from a header takes no memory), and growing as push_back
  // would when blocks are read into one vector one after another.
  const std::size_t lines_left = lines.size() - std::min(*line, lines.size());
  const std::size_t room = first + std::min(count, lines_left * per_line);
  if (room > out->capacity()) {
    // Reserving at least twice the capacity keeps growth amortised when many blocks are read into
    // one vector.
    out->reserve(std::max(room, 2 * out->capacity()));
  }
  while (out->size() - first < count) {
    const std::size_t done = out->size() - first;
    if (*line >= lines.size()) {
      *err = at(name, *line + 1) + "expected " + what + " " +
             std::to_string(done + 1) + " of " + std::to_string(count) +
             ", found the end of the file";
      return false;
    }
    const std::string_view text = lines[*line];
    // The last line may hold fewer values: a count of 20 at 8 per line reads 8, 8, then 4.
    const std::size_t on_line = std::min(per_line, count - done);
    for (std::size_t k = 0; k < on_line; ++k) {
      const std::size_t col = k * width;
      // A field past the end of a short line is empty, fails to parse, and gives an error naming
      // its columns.
      const std::string_view field =
          col < text.size() ? text.substr(col, width) : std::string_view();
      const std::optional<double> v = parse_real(field);
      if (!v) {
        *err = at(name, *line + 1) + "expected " + what + " " +
               std::to_string(out->size() - first + 1) + " of " +
               std::to_string(count) + " in columns " +
               std::to_string(col + 1) + "-" + std::to_string(col + width) +
               ", found " + shown(field);
        return false;
      }
      out->push_back(*v);
    }
    // Each line is used whole: text after its on_line fields is ignored.
    ++*line;
  }
  return true;
}

namespace {
char lower(char c) {
  // Folds only ASCII letters.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
}  // namespace

std::string_view after(std::string_view line, std::string_view label) {
  const std::size_t pos = find_nocase(line, label);
  // The trimmed text after the first match of label, or an empty view when label is absent; an
  // empty value looks the same.
  return pos == std::string_view::npos ? std::string_view()
                                       : trim(line.substr(pos + label.size()));
}

std::string_view first_word(std::string_view s) {
  const std::vector<std::string_view> w = words(s);
  return w.empty() ? std::string_view() : w[0];
}

std::optional<std::size_t> find_text_line(
    const std::vector<std::string_view>& lines, std::size_t start,
    std::size_t count, std::string_view label) {
  // Searches lines [start, start + count), stopping at the end of the lines.
  for (std::size_t k = start; k < start + count && k < lines.size(); ++k) {
    if (find_nocase(lines[k], label) != std::string_view::npos) return k;
  }
  return std::nullopt;
}

bool expect_blank_to_end(std::string_view name,
                         const std::vector<std::string_view>& lines,
                         std::size_t pos, const std::string& after,
                         std::string* err) {
  // Only blank or whitespace lines may follow; the error cites the first other one, numbered from
  // 1.
  for (; pos < lines.size(); ++pos) {
    if (!trim(lines[pos]).empty()) {
      *err = at(name, pos + 1) + "expected the end of the file after " + after +
             ", found " + shown(lines[pos]);
      return false;
    }
  }
  return true;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != lower(prefix[i])) return false;
  }
  return true;
}

std::size_t find_nocase(std::string_view s, std::string_view needle) {
  // A plain scan of every start position; an empty needle matches at 0.
  if (needle.size() > s.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + needle.size() <= s.size(); ++i) {
    if (starts_with_nocase(s.substr(i), needle)) return i;
  }
  return std::string_view::npos;
}

// "0.125" gives 0.0005; "1.25E-2" (exponent -2, 2 decimals) gives 5e-5; "42" gives 0.5. An
// exponent that does not parse counts as 0.
double half_last_digit(std::string_view number) {
  number = trim(number);
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  int exponent = 0;
  if (e != std::string_view::npos) {
    exponent =
        static_cast<int>(parse_integer(number.substr(e + 1)).value_or(0));
  }
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string_view::npos
                           ? 0
                           : static_cast<int>(mantissa.size() - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

}  // namespace smproc::tools
