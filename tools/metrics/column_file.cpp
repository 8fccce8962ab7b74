/*
 * Reads the text one line at a time and checks the first line against the expected heading; when
 * that heading is the one smproc writes for the other kind of file, the message names that kind.
 * Each later non-blank line must hold exactly four finite numbers: the first goes to axis, the
 * other three to values, and the line number goes to lines so callers can point at a row. The
 * first fault stops the parse and is reported with the current line number. *out is reset at the
 * start, so a failed parse leaves whatever rows came before the fault.
 */
#include "metrics/column_file.h"

#include <charconv>
#include <cmath>

#include "common/text.h"

namespace smproc::metrics {
namespace {

// A trailing comma after the fourth cell leaves only blanks, which the check after the cell loop
// accepts.
constexpr std::size_t kColumns = 4;

// The headings smproc writes, to name a file of the other kind.
constexpr std::string_view kWaveformHeading = "time(s)";
constexpr std::string_view kSpectrumHeading = "frequency(Hz)";

// Makes text fit for a message: at most 40 characters, each byte outside printable ASCII shown as
// '?', and "..." when cut.
std::string shown(std::string_view s) {
  constexpr std::size_t kLongest = 40;
  std::string out;
  for (char c : s.substr(0, kLongest)) {
    const auto u = static_cast<unsigned char>(c);
    out += u >= 0x20 && u < 0x7f ? c : '?';
  }
  if (s.size() > kLongest) out += "...";
  return out;
}

// Counts the digits right after the first '.', so "0.010" gives 3, "1.5E-02" gives 1, and a cell
// with no dot gives 0.
int decimals_of(std::string_view cell) {
  const std::size_t dot = cell.find('.');
  if (dot == std::string_view::npos) return 0;
  std::size_t k = dot + 1;
  while (k < cell.size() && cell[k] >= '0' && cell[k] <= '9') ++k;
  return static_cast<int>(k - dot - 1);
}

}  // namespace

bool parse_column_file(std::string_view name, std::string_view text,
                       const ColumnFileKind& kind, ColumnFile* out,
                       std::string* err) {
  *out = ColumnFile{};
  std::size_t line_no = 0;
  bool heading_seen = false;
  // Every message starts with name and the line being parsed, e.g. "acc.csv:7: ...".
  const auto fail = [&](const std::string& what) {
    *err = std::string(name) + ":" + std::to_string(line_no) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line, with no LF, takes the rest of the text, so a final newline makes no extra
    // empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_no;
    // Without this, CR LF files would leave a CR on the heading's only cell and on the fourth
    // number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first line, even a blank one, must be the heading; only its first cell is compared, so
    // "time(s),NS,EW,UD" matches the heading "time(s)".
    if (!heading_seen) {
      const std::string_view first =
          tools::trim(line.substr(0, line.find(',')));
      if (first != kind.heading) {
        if (first == kWaveformHeading || first == kSpectrumHeading) {
          return fail("this is " +
                      std::string(first == kWaveformHeading
                                      ? "a waveform file"
                                      : "a spectrum file (amp3.csv)") +
                      ", not " + std::string(kind.description));
        }
        return fail("not " + std::string(kind.description) +
                    ": expected the heading \"" + std::string(kind.heading) +
                    ",...\", found \"" + shown(line) + "\"");
      }
      heading_seen = true;
      continue;
    }
    // Blank lines after the heading are skipped but still counted in line_no.
    if (tools::trim(line).empty()) continue;
    std::array<double, kColumns> v{};
    for (std::size_t k = 0; k < kColumns; ++k) {
      const std::size_t comma = line.find(',');
      const std::string_view cell = tools::trim(line.substr(0, comma));
      // Only the fourth cell may lack a comma; stopping at k = 1 reports "found 2 cells".
      if (comma == std::string_view::npos && k + 1 < kColumns) {
        return fail("expected four numbers separated by commas, found " +
                    std::to_string(k + 1) + " cell" + (k == 0 ? "" : "s"));
      }
      line.remove_prefix(comma == std::string_view::npos ? line.size()
                                                         : comma + 1);
      // A value too wide for its fixed field is written as all asterisks, and it gets its own
      // message.
      if (!cell.empty() &&
          cell.find_first_not_of('*') == std::string_view::npos) {
        return fail("column " + std::to_string(k + 1) +
                    ": a value too wide for its field (written as asterisks)");
      }
      // The whole cell must be taken, so "1.5x" and "" both fail.
      const auto r =
          std::from_chars(cell.data(), cell.data() + cell.size(), v[k]);
      if (cell.empty() || r.ec != std::errc() ||
          r.ptr != cell.data() + cell.size()) {
        return fail("column " + std::to_string(k + 1) +
                    ": expected a number, found \"" + shown(cell) + "\"");
      }
      // from_chars accepts "inf" and "nan", which this check turns away.
      if (!std::isfinite(v[k])) {
        return fail("column " + std::to_string(k + 1) +
                    ": not a finite number: \"" + shown(cell) + "\"");
      }
      // Only the axis column's precision is kept, as the largest over all rows.
      if (k == 0) {
        out->axis_decimals = std::max(out->axis_decimals, decimals_of(cell));
      }
    }
    if (!tools::trim(line).empty()) {
      return fail("expected four numbers, found more: \"" + shown(line) + "\"");
    }
    out->axis.push_back(v[0]);
    for (std::size_t c = 0; c < 3; ++c) out->values[c].push_back(v[c + 1]);
    out->lines.push_back(line_no);
  }
  // Reached only for empty text, since any first line is either the heading or a fault; line_no is
  // then 0, so the message leaves it out.
  if (!heading_seen) {
    *err = std::string(name) + ": empty file, expected " +
           std::string(kind.description);
    return false;
  }
  // A heading followed only by blank lines; line_no is then the last line.
  if (out->axis.empty()) {
    return fail("no rows after the heading");
  }
  return true;
}

}  // namespace smproc::metrics
