// USGS SMC: one component per file,
//
//   2 CORRECTED ACCELEROGRAM
//   *
//   SAF0A
//        1989  10  18    0004 Loma Prieta, CA
//   Moment Mag=      7.1 Ms=      7.1 Ml=      7.0
//   station = San Francisco, 1295 Shafter, F component=    360
//   epicentral dist =     89.0       pk     =    104.4
//   ... 11 text lines in all, then 48 integers (8 of 10 characters to a
//   line), 50 reals (5 of 15 characters), I(16) comment lines starting with
//   "|", and the samples, 8 of 10 characters to a line (" 1.5057E+0").
//
// I(17) is the number of samples, R(2) the samples per second, I(2..5) the
// year, day of the year, hour and minute of the start. Corrected (type 2)
// and uncorrected (type 1) acceleration is in cm/s^2; "pk" is its largest
// absolute value. A file of type 0 ("UNKNOWN") does not say its unit: it is
// read in the unit the user states (--unit).
//
// Uncorrected files of digitised film hold time-value pairs instead of
// samples: R(2) is then the null value (1.7E+38 or more), I(17) counts the
// values (twice the pairs), and the pairs go onto an even grid as fine as
// the printed times (time_value_pairs.h). Two pairs printed at the same
// time, closer than the print shows, are one grid point: the value of the
// larger magnitude is kept. Lines after the declared values are passed
// over with a note.
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"
#include "convert/time_value_pairs.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kTextLines = 11;
constexpr std::size_t kIntegers = 48;
constexpr std::size_t kReals = 50;
constexpr FieldLayout kIntegerLayout{8, 10};
constexpr FieldLayout kRealLayout{5, 15};
constexpr FieldLayout kDataLayout{8, 10};

std::string_view after(std::string_view line, std::string_view label) {
  const std::size_t pos = find_nocase(line, label);
  return pos == std::string_view::npos ? std::string_view()
                                       : trim(line.substr(pos + label.size()));
}

// R(2) of a file of pairs: the header's null value.
constexpr double kNullReal = 1e38;

// The pairs' values onto an even grid. Pairs at one printed time are
// merged; a time before the one ahead of it is refused.
bool pairs_to_samples(std::string_view name, std::size_t line,
                      std::vector<double> pairs, Channel* c, std::string* err) {
  std::vector<double> merged;
  std::size_t same = 0;
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
    if (!merged.empty() && pairs[k] == merged[merged.size() - 2]) {
      double& v = merged.back();
      if (std::abs(pairs[k + 1]) > std::abs(v)) v = pairs[k + 1];
      ++same;
      continue;
    }
    merged.push_back(pairs[k]);
    merged.push_back(pairs[k + 1]);
  }
  const double last =
      std::abs(merged.size() >= 2 ? merged[merged.size() - 2] : 1.0);
  // Four digits after the point of a mantissa: the last printed digit.
  const double resolution =
      std::pow(10.0, std::floor(std::log10(last > 0 ? last : 1.0)) - 4);
  EvenSamples even;
  if (!even_samples(merged, resolution, &even, err)) {
    *err = at(name, line) + *err;
    return false;
  }
  c->interval = even.interval;
  c->gal = std::move(even.values);
  c->original_samples = pairs.size() / 2;
  std::string detail = std::to_string(pairs.size() / 2) +
                       " time-value pairs at uneven steps interpolated "
                       "linearly onto an even grid of " +
                       number_text(even.interval) + " s";
  if (same > 0) {
    detail += "; " + std::to_string(same) +
              " pairs printed at the time of the pair before merged with it";
  }
  c->notes.push_back(detail);
  c->changes.push_back({"interpolate", detail});
  return true;
}

}  // namespace

bool read_smc(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err) {
  return read_smc(name, text, "", out, err);
}

bool read_smc(std::string_view name, std::string_view text,
              std::string_view unit, std::vector<Channel>* out,
              std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() < kTextLines) {
    *err = at(name, lines.size() + 1) +
           "expected the 11 text lines of an SMC file, found the end of the "
           "file";
    return false;
  }
  const std::vector<std::string_view> kind = words(lines[0]);
  const bool corrected = kind.size() >= 3 && kind[0] == "2" &&
                         kind[1] == "CORRECTED" && kind[2] == "ACCELEROGRAM";
  const bool uncorrected = kind.size() >= 3 && kind[0] == "1" &&
                           kind[1] == "UNCORRECTED" &&
                           kind[2] == "ACCELEROGRAM";
  const bool unknown = !kind.empty() && kind[0] == "0";
  if (!corrected && !uncorrected && !unknown) {
    *err = at(name, 1) +
           "expected \"2 CORRECTED ACCELEROGRAM\", \"1 UNCORRECTED "
           "ACCELEROGRAM\" (acceleration in cm/s^2) or type 0, found " +
           shown(lines[0]);
    return false;
  }
  Channel c;
  c.source = std::string(name);
  c.format = "USGS SMC";
  c.network = "";
  c.unit = "cm/s^2";
  c.to_gal = 1;
  c.processing_level = corrected ? "corrected" : "uncorrected";
  if (unknown) {
    const std::optional<double> factor = unit_to_gal(unit);
    if (!factor) {
      *err = at(name, 1) +
             "the file (type 0) does not state its unit: give "
             "it with --unit (g, cm/s^2, m/s^2, ...), found " +
             (unit.empty() ? std::string("none given") : shown(unit));
      return false;
    }
    c.unit = std::string(unit) + " (--unit)";
    c.to_gal = *factor;
    c.processing_level = "unknown";
  }
  c.origin = trim(lines[3]);
  std::string_view station = after(lines[5], "station =");
  const std::size_t comp = find_nocase(station, "component=");
  c.name = comp == std::string_view::npos ? std::string_view()
                                          : trim(station.substr(comp + 10));
  station = trim(station.substr(0, comp));
  c.station = station;
  const std::optional<Orientation> o = parse_orientation(c.name);
  if (c.station.empty() || !o) {
    *err = at(name, 6) +
           "expected \"station = NAME component= 360\" (or up), found " +
           shown(lines[5]);
    return false;
  }
  c.vertical = o->vertical;
  c.azimuth = o->azimuth;
  std::size_t pos = kTextLines;
  std::vector<double> ints, reals;
  if (!read_fixed_block(name, lines, &pos, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err) ||
      !read_fixed_block(name, lines, &pos, kReals, kRealLayout,
                        "real header value", &reals, err)) {
    return false;
  }
  const std::optional<std::size_t> comments = whole_count(ints[15]);
  const std::optional<std::size_t> count = whole_count(ints[16]);
  const double rate = reals[1];
  if (!comments || *comments > 10000 || !count || *count < 1) {
    *err = at(name, kTextLines + 2) +
           "expected the number of comment lines and samples as integer "
           "header values 16 and 17, found " +
           number_text(ints[15]) + " and " + number_text(ints[16]);
    return false;
  }
  const bool pairs = rate >= kNullReal;
  if (!pairs && (!(rate > 0) || rate > 1e6)) {
    *err = at(name, kTextLines + 7) +
           "expected the samples per second as real header value 2, found " +
           number_text(rate);
    return false;
  }
  c.interval = pairs ? 0 : 1.0 / rate;
  auto part = [&](std::size_t k, int width) {
    const std::optional<std::size_t> v = whole_count(ints[k]);
    if (!v) return std::string("?");
    const std::string digits = std::to_string(*v);
    std::string s;
    if (static_cast<int>(digits.size()) < width) {
      s.assign(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    s.append(digits);
    return s;
  };
  c.start = part(1, 4) + " day " + part(2, 3) + " " + part(3, 2) + ":" +
            part(4, 2) + (whole_count(ints[5]) ? ":" + part(5, 2) : "");
  pos += *comments;
  for (std::size_t k = kTextLines + 16; k < pos && k < lines.size(); ++k) {
    if (lines[k].empty() || lines[k][0] != '|') {
      *err = at(name, k + 1) + "expected a comment line starting with \"|\" (" +
             std::to_string(*comments) +
             " of them, integer header value 16), found " + shown(lines[k]);
      return false;
    }
  }
  const std::size_t n = *count;
  c.source_line = static_cast<int>(pos + 1);
  if (!read_fixed_block(name, lines, &pos, n, kDataLayout, "sample", &c.gal,
                        err)) {
    return false;
  }
  if (pairs) {
    if (!pairs_to_samples(name, static_cast<std::size_t>(c.source_line),
                          std::move(c.gal), &c, err)) {
      return false;
    }
    std::size_t extra = 0;
    for (std::size_t k = pos; k < lines.size(); ++k) {
      if (!trim(lines[k]).empty()) ++extra;
    }
    if (extra > 0) {
      c.notes.push_back(std::to_string(extra) +
                        " lines after the declared values passed over");
    }
    pos = lines.size();
  }
  if (c.to_gal != 1) {
    for (double& v : c.gal) v *= c.to_gal;
  }
  for (; pos < lines.size(); ++pos) {
    if (!trim(lines[pos]).empty()) {
      *err = at(name, pos + 1) + "expected the end of the file after the " +
             std::to_string(n) + " samples (integer header value 17), found " +
             shown(lines[pos]);
      return false;
    }
  }
  std::vector<std::string_view> pk = words(after(lines[6], "pk"));
  if (!pk.empty() && pk[0] == "acc") pk.erase(pk.begin());
  if (pk.size() > 1 && pk[0] == "=" && parse_real(pk[1])) {
    c.stated_peak = *parse_real(pk[1]) * c.to_gal;
    c.stated_peak_tolerance = half_last_digit(pk[1]);
    c.peak_unsigned = true;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
