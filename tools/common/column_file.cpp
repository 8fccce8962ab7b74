/*
 * parse_column_file reads a CSV text, one heading row and then rows of four numbers, into a
 * ColumnFile. It fills the axis, three value columns, each row's line number and the largest
 * number of decimals in any axis cell. The first heading cell must match the expected kind; if it
 * matches the other kind, the message names that kind. Each row is first tried with the one-pass
 * read_plain_row. If that fails, the row is read again cell by cell to say exactly what is wrong.
 * Blank lines are skipped, and at least one row is required.
 */
#include "common/column_file.h"

#include <algorithm>
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_text.h"
#include "common/text.h"
#include "layout/output_files.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kColumns = 4;

// Characters of a faulty cell or line shown in a message.
constexpr std::size_t kShown = 40;

struct KindText {
  std::string_view heading;      // the first item of the heading
  std::string_view description;  // for messages
};

// text_of relies on this order: index 0 is the spectrum, index 1 the waveform.
constexpr KindText kKinds[] = {
    {kSpectrumAxisHeading, "a spectrum file (amp3.csv)"},
    {kWaveformAxisHeading, "a waveform file"},
};

const KindText& text_of(ColumnFileKind kind) {
  return kKinds[kind == ColumnFileKind::kSpectrum ? 0 : 1];
}

// Counts the digits right after the first dot: "12.340" gives 3, "5" gives 0, "1.5e3" gives 1
// because counting stops at 'e'.
int decimals_of(std::string_view cell) {
  const std::size_t dot = cell.find('.');
  if (dot == std::string_view::npos) return 0;
  std::size_t k = dot + 1;
  while (k < cell.size() && cell[k] >= '0' && cell[k] <= '9') ++k;
  return static_cast<int>(k - dot - 1);
}

const char* skip_blanks(const char* p, const char* end) {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

// A row read in one pass when it is as smproc writes it: four plain
// decimals (number_text.h), blanks around them, each followed by a comma
// (the last one may stand alone), nothing but blanks after them. Any other
// row is left to the reading below (false), which takes what this takes
// with the same values and says what is wrong with the rest.
bool read_plain_row(std::string_view line, std::array<double, kColumns>* v,
                    std::string_view* axis_cell) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (std::size_t k = 0; k < kColumns; ++k) {
    const char* const first = skip_blanks(p, end);
    // A null result means the cell is not a plain decimal, so the row goes to the cell-by-cell
    // reading.
    const char* const last = scan_plain_decimal(first, end, &(*v)[k]);
    if (last == nullptr) return false;
    if (k == 0) *axis_cell = std::string_view(first, last - first);
    p = skip_blanks(last, end);
    if (p != end && *p == ',') {
      ++p;
    } else if (p != end || k + 1 < kColumns) {
      return false;
    }
  }
  // Any text after the fourth number other than blanks sends the row to the fallback, which
  // reports it.
  return skip_blanks(p, end) == end;
}

void add_row(const std::array<double, kColumns>& v, std::size_t line_no,
             ColumnFile* out) {
  out->axis.push_back(v[0]);
  for (std::size_t c = 0; c < 3; ++c) out->values[c].push_back(v[c + 1]);
  out->lines.push_back(line_no);
}

std::string column(std::size_t k) {
  return "column " + std::to_string(k + 1) + ": ";
}

}  // namespace

std::string_view column_file_description(ColumnFileKind kind) {
  return text_of(kind).description;
}

bool parse_column_file(std::string_view name, std::string_view text,
                       ColumnFileKind file_kind, ColumnFile* out,
                       std::string* err) {
  const KindText& kind = text_of(file_kind);
  *out = ColumnFile{};
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.empty()) {
    *err = std::string(name) + ": empty file, expected " +
           std::string(kind.description);
    return false;
  }
  std::size_t line_no = 1;
  const auto fail = [&](const std::string& what) {
    *err = at(name, line_no) + what;
    return false;
  };
  // Only the first heading cell, up to its comma and trimmed, is compared.
  const std::string_view first = trim(lines[0].substr(0, lines[0].find(',')));
  if (first != kind.heading) {
    for (const KindText& other : kKinds) {
      if (first == other.heading) {
        return fail("this is " + std::string(other.description) + ", not " +
                    std::string(kind.description));
      }
    }
    return fail("not " + std::string(kind.description) +
                ": expected the heading \"" + std::string(kind.heading) +
                ",...\", found " + quoted(lines[0], kShown));
  }
  // Blank lines are counted too, so this is an upper bound for the reservations.
  const std::size_t rows = lines.size() - 1;
  out->axis.reserve(rows);
  for (std::vector<double>& values : out->values) values.reserve(rows);
  out->lines.reserve(rows);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    line_no = i + 1;
    std::string_view line = lines[i];
    if (trim(line).empty()) continue;
    std::array<double, kColumns> v{};
    std::string_view axis_cell;
    if (read_plain_row(line, &v, &axis_cell)) {
      out->axis_decimals = std::max(out->axis_decimals, decimals_of(axis_cell));
      add_row(v, line_no, out);
      continue;
    }
    for (std::size_t k = 0; k < kColumns; ++k) {
      const std::size_t comma = line.find(',');
      const std::string_view cell = trim(line.substr(0, comma));
      // Example: "1.0, 2.0" has no comma at k=1, so the message says "found 2 cells".
      if (comma == std::string_view::npos && k + 1 < kColumns) {
        return fail("expected four numbers separated by commas, found " +
                    std::to_string(k + 1) + (k == 0 ? " cell" : " cells"));
      }
      line.remove_prefix(comma == std::string_view::npos ? line.size()
                                                         : comma + 1);
      // A cell made only of '*' gets its own message instead of the generic not-a-number one.
      if (!cell.empty() &&
          cell.find_first_not_of('*') == std::string_view::npos) {
        return fail(column(k) +
                    "a value too wide for its field (written as asterisks)");
      }
      if (!parse_finite_number(cell, &v[k])) {
        return fail(column(k) + "expected a finite number, found " +
                    quoted(cell, kShown));
      }
      if (k == 0) {
        out->axis_decimals = std::max(out->axis_decimals, decimals_of(cell));
      }
    }
    // Whatever follows the fourth cell must be blank, so "1,2,3,4," passes but "1,2,3,4,5" fails.
    if (!trim(line).empty()) {
      return fail("expected four numbers, found more: " + quoted(line, kShown));
    }
    add_row(v, line_no, out);
  }
  // A heading with no rows, or only blank lines, fails at the last line's number.
  if (out->axis.empty()) return fail("no rows after the heading");
  return true;
}

}  // namespace smproc::tools
