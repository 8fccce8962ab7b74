#include "plot/csv_table.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_text.h"
#include "common/text.h"

namespace smproc::tools {
namespace {

// How much of a line a message about it shows.
constexpr std::size_t kShownChars = 60;

bool is_overflow_field(std::string_view s) {
  return !s.empty() && s.find_first_not_of('*') == std::string_view::npos;
}

// Splits a row at its commas; a comma at the end does not start a field.
std::vector<std::string_view> split_fields(std::string_view row) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t comma = row.find(',');
    fields.push_back(trim(row.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    row.remove_prefix(comma + 1);
    if (trim(row).empty()) break;
  }
  return fields;
}

bool check_heading(std::string_view name, std::string_view heading,
                   TableKind kind, std::string* err) {
  const bool spectrum = kind == TableKind::kSpectrum;
  const std::string_view want = spectrum ? "frequency(Hz)" : "time(s)";
  if (trim(heading).substr(0, want.size()) == want) return true;
  *err = at(name, 1) + "expected the heading of " +
         (spectrum ? "a spectrum file (\"frequency(Hz),  0.,  0.,  0.\")"
                   : "a waveform file (\"time(s),NS,EW,UD\")") +
         ", found " + quoted(heading, kShownChars);
  return false;
}

bool parse_row(std::string_view name, std::size_t line, std::string_view row,
               ComponentTable* out, std::string* err) {
  const std::vector<std::string_view> fields = split_fields(row);
  std::array<double, 4> values{};
  bool ok = fields.size() == values.size();
  for (std::size_t i = 0; ok && i < values.size(); ++i) {
    if (i > 0 && is_overflow_field(fields[i])) {
      values[i] = std::numeric_limits<double>::quiet_NaN();
    } else {
      ok = parse_finite_number(fields[i], &values[i]);
    }
  }
  if (!ok) {
    *err = at(name, line) +
           "expected four comma-separated numbers (x, NS, EW, UD), found " +
           quoted(trim(row), kShownChars);
    return false;
  }
  out->x.push_back(values[0]);
  for (std::size_t k = 0; k < out->y.size(); ++k) {
    out->y[k].push_back(values[k + 1]);
  }
  return true;
}

}  // namespace

bool parse_component_table(std::string_view name, std::string_view text,
                           TableKind kind, ComponentTable* out,
                           std::string* err) {
  *out = ComponentTable{};
  std::size_t line = 0;
  for (const std::string_view row : split_lines(text)) {
    ++line;
    if (line == 1) {
      if (!check_heading(name, row, kind, err)) return false;
    } else if (!trim(row).empty() && !parse_row(name, line, row, out, err)) {
      return false;
    }
  }
  if (line == 0) {
    *err = at(name, 1) + "expected a heading line, found an empty file";
    return false;
  }
  if (out->x.empty()) {
    *err = at(name, line + 1) + "expected rows after the heading, found none";
    return false;
  }
  return true;
}

}  // namespace smproc::tools
