#include "batch/flatfile_join.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/file_text.h"
#include "common/output_file.h"

namespace smproc::tools {
namespace {

// One row of a flatfile: its text with the line end, and the value of its
// first field.
struct Row {
  std::string key;
  std::string text;
  std::string file;
};

// Splits CSV text into records: a line end inside a quoted field belongs
// to the field. Each record keeps its line end ("\n", or "\r\n").
std::vector<std::string_view> records(std::string_view text) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == '\n' && !quoted) {
      out.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// The value of a record's first field: without the quotes around it, a
// doubled quote inside read as one.
std::string first_field(std::string_view record) {
  std::string value;
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '"') {
      if (quoted && i + 1 < record.size() && record[i + 1] == '"') {
        value += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (!quoted && (c == ',' || c == '\n' || c == '\r')) break;
    value += c;
  }
  return value;
}

// Without its line end: rows are joined with LF line ends.
std::string_view line_of(std::string_view record) {
  while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) {
    record.remove_suffix(1);
  }
  return record;
}

}  // namespace

bool join_flatfiles(const std::vector<std::filesystem::path>& parts,
                    const std::filesystem::path& out, std::string* err) {
  std::string header;
  std::vector<Row> rows;
  std::vector<std::string> texts(parts.size());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::string name = parts[p].string();
    if (!read_file_text(parts[p], &texts[p], err)) return false;
    const std::vector<std::string_view> recs = records(texts[p]);
    if (recs.empty()) {
      *err = name + ": empty, not a flatfile";
      return false;
    }
    std::string first(line_of(recs[0]));
    if (p == 0) {
      header = first;
    } else if (first != header) {
      *err =
          name + ": its header line differs from that of " + parts[0].string();
      return false;
    }
    for (std::size_t r = 1; r < recs.size(); ++r) {
      if (line_of(recs[r]).empty()) continue;
      rows.push_back(
          {first_field(recs[r]), std::string(line_of(recs[r])) + '\n', name});
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.key < b.key; });
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].key == rows[r - 1].key) {
      *err =
          rows[r].file + ": " + rows[r].key + " is also in " + rows[r - 1].file;
      return false;
    }
  }
  std::string joined = header + '\n';
  for (const Row& row : rows) joined += row.text;
  return write_output_file(out, joined, err);
}

}  // namespace smproc::tools
