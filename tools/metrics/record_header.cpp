/*
 * Builds the RecordInfo that the tools show, from one of two sources. read_record_info() prefers
 * the folder's record.json, read through from_description(), unless that description was itself
 * made from header lines. Otherwise it reads the head of each record file in kRecordFileNames
 * order and merges the parse_record_header() results with fill_missing(), so each item comes from
 * the first file that states it. The const accessors split the stored origin and magnitude strings
 * back into their parts.
 */
#include "metrics/record_header.h"

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

#include "common/file_text.h"
#include "common/record_description.h"
#include "common/record_header_lines.h"
#include "common/text.h"
#include "layout/record_files.h"

namespace smproc::metrics {
namespace {

RecordInfo from_items(const tools::HeaderLineItems& items) {
  RecordInfo info;
  info.station = items.station;
  info.component = items.component;
  // An empty quantity text leaves quantity unset, which fill_missing() treats as not yet known.
  if (!items.quantity.empty()) info.quantity = parse_quantity(items.quantity);
  info.unit = items.unit;
  info.origin = items.origin;
  info.magnitude = items.magnitude;
  return info;
}

// The items of a record.json: the origin in UTC ("2018-01-24 10:51:00
// UTC"), the magnitude with its type ("Mw6.5"; "M6.5" when the type is not
// stated).
std::string shortest(double v) {
  char buf[32];
  // to_chars with no format gives the shortest text that reads back to v, so 6.5 becomes "6.5",
  // not "6.500000".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

RecordInfo from_description(const tools::RecordDescription& d) {
  RecordInfo info;
  info.station = d.station_label();
  info.quantity = parse_quantity(d.record_files.quantity);
  info.unit = d.record_files.unit;
  if (d.event.origin_time_utc) {
    std::string t = *d.event.origin_time_utc;
    // "2018-01-24T10:51:00Z" becomes "2018-01-24 10:51:00 UTC": the trailing Z is dropped and the
    // first T becomes a blank.
    if (!t.empty() && t.back() == 'Z') t.pop_back();
    if (const std::size_t at = t.find('T'); at != std::string::npos)
      t[at] = ' ';
    info.origin = t + " UTC";
  }
  if (d.event.magnitude) {
    info.magnitude =
        d.event.magnitude_type.value_or("M") + shortest(*d.event.magnitude);
  }
  for (const tools::ComponentDescription& c : d.components) {
    for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
      // A component whose name is not in kComponentNames is ignored, and components that are not
      // listed keep missing false.
      if (c.component == kComponentNames[k]) info.missing[k] = c.missing;
    }
  }
  return info;
}

void fill_missing(const RecordInfo& from, RecordInfo* to) {
  if (to->station.empty()) to->station = from.station;
  // Quantity and unit are taken together, so a unit is never paired with the quantity of another
  // file.
  if (!to->quantity) {
    to->quantity = from.quantity;
    to->unit = from.unit;
  }
  if (to->origin.empty()) to->origin = from.origin;
  if (to->magnitude.empty()) to->magnitude = from.magnitude;
}

}  // namespace

std::string RecordInfo::event_line() const {
  std::string line = station;
  if (!origin.empty()) {
    // With station "AOM006" the line starts "AOM006, origin …"; with no station it starts "Origin
    // …". The magnitude follows after one blank, or stands alone.
    line += line.empty() ? "Origin " : ", origin ";
    line += origin;
  }
  if (!magnitude.empty()) line += (line.empty() ? "" : " ") + magnitude;
  return line;
}

std::string RecordInfo::origin_date() const {
  const std::vector<std::string_view> w = tools::words(origin, " ,");
  return w.empty() ? std::string() : std::string(w[0]);
}

std::string RecordInfo::origin_time() const {
  const std::vector<std::string_view> w = tools::words(origin, " ,");
  return w.size() < 2 ? std::string() : std::string(w[1]);
}

std::string RecordInfo::magnitude_value() const {
  const std::size_t digits = magnitude.find_first_of("0123456789");
  // Everything from the first digit on, so "Mw6.5" gives "6.5".
  return digits == std::string::npos ? std::string() : magnitude.substr(digits);
}

RecordInfo parse_record_header(std::string_view line1, std::string_view line2) {
  return from_items(tools::parse_header_lines(line1, line2));
}

RecordInfo read_record_info(const std::filesystem::path& folder) {
  tools::RecordDescription d;
  std::string err;
  // A description that failed to read, or one flagged from_header_lines, falls through to the
  // files; the error text is discarded.
  if (tools::read_record_description(folder, &d, &err) &&
      !d.from_header_lines) {
    return from_description(d);
  }
  RecordInfo info;
  for (std::string_view name : kRecordFileNames) {
    // The two header lines, from a regular file only (never waiting on a
    // named pipe); a few kilobytes hold them.
    constexpr std::size_t kHeaderBytes = 4096;
    std::string head;
    if (!tools::read_file_head(folder / name, kHeaderBytes, &head, &err)) {
      // An unreadable file is skipped, so the other files can still supply the items.
      continue;
    }
    std::istringstream in(head);
    std::string line1, line2;
    if (!std::getline(in, line1)) continue;
    std::getline(in, line2);
    fill_missing(parse_record_header(line1, line2), &info);
  }
  return info;
}

}  // namespace smproc::metrics
