#include "metrics/record_folder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "common/file_text.h"
#include "common/lines.h"
#include "common/message_parts.h"
#include "common/number_text.h"
#include "common/text.h"
#include "layout/record_files.h"
#include "text/reading/char_classes.h"
#include "text/reading/digit_word.h"
#include "text/reading/in_place_real.h"
#include "text/reading/list_value.h"

namespace smproc::metrics {
namespace {

// What separates the samples of a line: blanks, tabs and commas.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Characters of a faulty sample shown in a message.
constexpr std::size_t kShown = 40;

bool parse_positive(std::string_view s, double* v) {
  return tools::parse_finite_number(s, v) && *v > 0;
}

// The sampling interval a header line names: "100Hz" or "dt=0.01".
double interval_named(std::string_view line) {
  for (std::string_view w : tools::words(line, " \t,")) {
    double v = 0;
    if (w.size() > 2 &&
        tools::equal_ignoring_case(w.substr(w.size() - 2), "hz") &&
        parse_positive(w.substr(0, w.size() - 2), &v)) {
      return 1 / v;
    }
    if (w.size() > 3 && tools::equal_ignoring_case(w.substr(0, 3), "dt=") &&
        parse_positive(w.substr(3), &v)) {
      return v;
    }
  }
  return kRecordInterval;
}

// The longest sample scanned from a padded copy; longer ones are rare and
// read by read_list_real() alone.
constexpr std::size_t kPaddedSample = 48;

// A sample, read as smproc reads it: the value read_list_real() gives the
// cell (which holds no blank, tab, comma or line end). The cell is copied
// with blanks after it, as read_list_real() pads it, enough of them for
// the scan's quickest road; a cell that scan does not take goes to
// read_list_real() itself.
bool parse_sample(std::string_view s, double* v) {
  std::optional<double> value;
  if (s.size() <= kPaddedSample) {
    char padded[kPaddedSample + kCommonSpellingBytes];
    std::memcpy(padded, s.data(), s.size());
    std::memset(padded + s.size(), ' ', kCommonSpellingBytes);
    const std::optional<InPlaceReal> scanned =
        scan_real_in_place({padded, s.size() + kCommonSpellingBytes});
    if (scanned) {
      // Anything after the number (a '*', a '/'): not one real number.
      if (scanned->after != InPlaceReal::After::kBytesEnd) return false;
      value = scanned->value;
    }
  }
  if (!value) value = read_list_real(s);
  if (!value || !std::isfinite(*value)) return false;
  *v = *value;
  return true;
}

// The sample of the cell at line[at] (not a separator) scanned where it
// stands, when it has the common spelling of record files and the text
// holds the bytes that scan looks at: its value, and the end of the cell.
// Any byte that ends a cell (a separator, a line end) ends the number as a
// blank does, so the value is the one parse_sample() gives the cell.
// Returns 0, having set nothing, when the cell must take parse_sample().
std::size_t scan_sample_in_place(std::string_view line, std::size_t at,
                                 const char* text_end, double* v) {
  if constexpr (!kDigitWords) return 0;
  const char* p = line.data() + at;
  const bool negative = *p == '-';
  if (is_sign(*p)) ++p;
  if (text_end - p < static_cast<std::ptrdiff_t>(kCommonSpellingBytes)) {
    return 0;
  }
  double magnitude = 0;
  const std::size_t length = scan_common_spelling(p, magnitude);
  if (length == 0 || !std::isfinite(magnitude)) return 0;
  const auto end = static_cast<std::size_t>(p + length - line.data());
  if (end < line.size() && !is_separator(line[end])) return 0;
  *v = negative ? -magnitude : magnitude;
  return end;
}

}  // namespace

bool parse_record_file(std::string_view name, std::string_view text,
                       std::array<std::string, 2>* header,
                       std::vector<double>* samples, double* dt,
                       std::string* err) {
  samples->clear();
  const std::vector<std::string_view> lines = tools::split_lines(text);
  for (std::size_t i = 0; i < 2; ++i) {
    if (i >= lines.size()) {
      *err = tools::at(name, i + 1) + "expected header line " +
             std::to_string(i + 1) +
             " of a record file, found the end of the file";
      return false;
    }
    (*header)[i] = std::string(lines[i]);
  }
  // Most lines hold several samples of a dozen characters.
  samples->reserve(text.size() / 12);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    std::size_t at = 0;
    while (true) {
      while (at < line.size() && is_separator(line[at])) ++at;
      if (at == line.size()) break;
      double v = 0;
      if (const std::size_t end =
              scan_sample_in_place(line, at, text.data() + text.size(), &v)) {
        samples->push_back(v);
        at = end;
        continue;
      }
      std::size_t end = at;
      while (end < line.size() && !is_separator(line[end])) ++end;
      const std::string_view cell = line.substr(at, end - at);
      if (!parse_sample(cell, &v)) {
        *err = tools::at(name, i + 1) +
               "expected a sample (a finite decimal number), found " +
               tools::quoted(cell, kShown);
        return false;
      }
      samples->push_back(v);
      at = end;
    }
  }
  *dt = interval_named((*header)[1]);
  return true;
}

bool read_record_folder(const std::filesystem::path& dir, RecordFolder* out,
                        std::string* err) {
  *out = RecordFolder{};
  std::array<std::array<std::string, 2>, 3> headers;
  std::array<double, 3> dts{};
  for (std::size_t c = 0; c < 3; ++c) {
    const std::filesystem::path path = dir / kRecordFileNames[c];
    std::string text;
    if (!tools::read_file_text(path, &text, err) ||
        !parse_record_file(path.string(), text, &headers[c],
                           &out->samples.values[c], &dts[c], err)) {
      return false;
    }
    if (out->samples.values[c].empty()) {
      *err = path.string() + ": no samples after the two header lines";
      return false;
    }
  }
  if (dts[1] != dts[0] || dts[2] != dts[0]) {
    *err = (dir / kRecordFileNames[0]).string() +
           ": the record files name different sampling intervals";
    return false;
  }
  out->samples.dt = dts[0];
  std::size_t n = out->samples.values[0].size();
  for (const auto& v : out->samples.values) n = std::min(n, v.size());
  for (std::size_t c = 0; c < 3; ++c) {
    std::vector<double>& v = out->samples.values[c];
    if (v.size() != n) {
      out->warning =
          "the record files hold different numbers of samples; "
          "all are cut to the shortest, " +
          std::to_string(n);
      v.resize(n);
    }
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = sum / static_cast<double>(n);
    for (double& x : v) x -= mean;
  }
  out->header = parse_record_header(headers[0][0], headers[0][1]);
  return true;
}

}  // namespace smproc::metrics
