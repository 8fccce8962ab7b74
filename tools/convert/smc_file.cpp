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
#include <algorithm>
#include <array>
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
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
constexpr std::size_t kRateIndex = 1;  // R(2), 0-based
// Text lines, 0-based.
constexpr std::size_t kEventLine = 3;
constexpr std::size_t kMagnitudeLine = 4;
constexpr std::size_t kStationLine = 5;
constexpr std::size_t kPeakLine = 6;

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

// What the first line says the file is: its processing level, and whether
// the unit is cm/s^2 (types 1 and 2) or the user's (type 0, --unit).
struct SmcFileType {
  std::string_view words;  // the start of line 1
  std::string_view level;
  bool unit_stated;
};

constexpr std::array<SmcFileType, 3> kSmcFileTypes = {{
    {"2 CORRECTED ACCELEROGRAM", "corrected", true},
    {"1 UNCORRECTED ACCELEROGRAM", "uncorrected", true},
    {"0", "unknown", false},
}};

bool read_kind(std::string_view name,
               const std::vector<std::string_view>& lines,
               std::string_view unit, Channel* c, std::string* err) {
  if (lines.size() < kTextLines) {
    *err = at(name, lines.size() + 1) +
           "expected the 11 text lines of an SMC file, found the end of the "
           "file";
    return false;
  }
  const std::vector<std::string_view> first = words(lines[0]);
  const auto kind = std::find_if(
      kSmcFileTypes.begin(), kSmcFileTypes.end(), [&](const SmcFileType& k) {
        const std::vector<std::string_view> w = words(k.words);
        return first.size() >= w.size() &&
               std::equal(w.begin(), w.end(), first.begin());
      });
  if (kind == kSmcFileTypes.end()) {
    *err = at(name, 1) +
           "expected \"2 CORRECTED ACCELEROGRAM\", \"1 UNCORRECTED "
           "ACCELEROGRAM\" (acceleration in cm/s^2) or type 0, found " +
           shown(lines[0]);
    return false;
  }
  c->processing_level = kind->level;
  c->unit = "cm/s^2";
  c->to_gal = 1;
  if (kind->unit_stated) return true;
  const std::optional<double> factor = unit_to_gal(unit);
  if (!factor) {
    *err = at(name, 1) +
           "the file (type 0) does not state its unit: give "
           "it with --unit (g, cm/s^2, m/s^2, ...), found " +
           (unit.empty() ? std::string("none given") : shown(unit));
    return false;
  }
  c->unit = std::string(unit) + " (--unit)";
  c->to_gal = *factor;
  return true;
}

// Line 4, the event as written, and line 6, "station = NAME component=
// 360" (or up).
bool read_station(std::string_view name,
                  const std::vector<std::string_view>& lines, Channel* c,
                  std::string* err) {
  c->origin = trim(lines[kEventLine]);
  std::string_view station = after(lines[kStationLine], "station =");
  const std::size_t comp = find_nocase(station, "component=");
  c->name = comp == std::string_view::npos ? std::string_view()
                                           : trim(station.substr(comp + 10));
  station = trim(station.substr(0, comp));
  c->station = station;
  const std::optional<Orientation> o = parse_orientation(c->name);
  if (c->station.empty() || !o) {
    *err = at(name, kStationLine + 1) +
           "expected \"station = NAME component= 360\" (or up), found " +
           shown(lines[kStationLine]);
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  return true;
}

struct Counts {
  std::size_t comments = 0;  // I(16)
  std::size_t values = 0;    // I(17)
  bool pairs = false;        // time-value pairs: R(2) is the null value
};

bool read_counts(std::string_view name, const std::vector<double>& ints,
                 const std::vector<double>& reals, Counts* counts,
                 std::string* err) {
  const std::optional<std::size_t> comments = whole_count(ints[15]);
  const std::optional<std::size_t> count = whole_count(ints[16]);
  const double rate = reals[kRateIndex];
  if (!comments || *comments > 10000 || !count || *count < 1) {
    *err = at(name, kTextLines + 2) +
           "expected the number of comment lines and samples as integer "
           "header values 16 and 17, found " +
           number_text(ints[15]) + " and " + number_text(ints[16]);
    return false;
  }
  counts->comments = *comments;
  counts->values = *count;
  counts->pairs = rate >= kNullReal;
  if (!counts->pairs && (!(rate > 0) || rate > 1e6)) {
    *err = at(name, kTextLines + 7) +
           "expected the samples per second as real header value 2, found " +
           number_text(rate);
    return false;
  }
  return true;
}

// I(2..6): "1989 day 291 00:04", with ":SS" when the second is stated.
std::string start_text(const std::vector<double>& ints) {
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
  std::string s = part(1, 4);
  s.append(" day ").append(part(2, 3)).append(" ").append(part(3, 2));
  s.append(":").append(part(4, 2));
  if (whole_count(ints[5])) s.append(":").append(part(5, 2));
  return s;
}

bool check_comments(std::string_view name,
                    const std::vector<std::string_view>& lines,
                    std::size_t comments, std::string* err) {
  const std::size_t first = kTextLines + 16;
  for (std::size_t k = first; k < first + comments && k < lines.size(); ++k) {
    if (lines[k].empty() || lines[k][0] != '|') {
      *err = at(name, k + 1) + "expected a comment line starting with \"|\" (" +
             std::to_string(comments) +
             " of them, integer header value 16), found " + shown(lines[k]);
      return false;
    }
  }
  return true;
}

// The magnitudes line 5 may state, the first stated being taken: "Moment
// Mag=      7.1 Ms=      7.1 Ml=      7.0".
constexpr std::array<std::pair<std::string_view, std::string_view>, 3>
    kMagnitudes = {{{"Moment Mag=", "Mw"}, {"Ms=", "Ms"}, {"Ml=", "ML"}}};

// Real header values (1-based) of the event and the station; the null
// value (1.7E+38) or more is not stated.
struct HeaderNumber {
  std::size_t index;
  std::optional<double> Channel::*station;
  std::optional<double> EventDescription::*event;
};

constexpr std::array<HeaderNumber, 5> kHeaderNumbers = {{
    {3, nullptr, &EventDescription::latitude},
    {4, nullptr, &EventDescription::longitude},
    {5, nullptr, &EventDescription::depth_km},
    {11, &Channel::latitude, nullptr},
    {12, &Channel::longitude, nullptr},
}};

// "     1989  10  18    0004 Loma Prieta, CA": year, month, day and the
// hour and minute, in UTC.
std::optional<std::string> origin_utc(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() < 4 || w[3].size() != 4) return std::nullopt;
  const std::optional<long long> y = parse_integer(w[0]),
                                 m = parse_integer(w[1]),
                                 d = parse_integer(w[2]),
                                 hhmm = parse_integer(w[3]);
  if (!y || !m || !d || !hhmm || *hhmm < 0) return std::nullopt;
  return iso_utc({static_cast<int>(*y), static_cast<int>(*m),
                  static_cast<int>(*d), static_cast<int>(*hhmm / 100),
                  static_cast<int>(*hhmm % 100), 0});
}

// The station's whole name, the event's time, magnitude and hypocentre.
void describe(const std::vector<std::string_view>& lines,
              const std::vector<double>& reals, Channel* c) {
  c->station_name = c->station;
  c->event.origin_time_utc = origin_utc(lines[kEventLine]);
  const std::string_view magnitudes = lines[kMagnitudeLine];
  for (const auto& [label, type] : kMagnitudes) {
    const std::vector<std::string_view> w = words(after(magnitudes, label));
    if (const std::optional<double> m =
            w.empty() ? std::nullopt : parse_real(w[0])) {
      c->event.magnitude = m;
      c->event.magnitude_type = std::string(type);
      break;
    }
  }
  for (const HeaderNumber& n : kHeaderNumbers) {
    const double v = reals[n.index - 1];
    if (!(std::abs(v) < kNullReal)) continue;
    (n.station ? c->*n.station : c->event.*n.event) = v;
  }
}

// The samples (or pairs made even) from line `pos` (0-based) on, then
// nothing but blank lines; lines after the declared pairs are passed over.
bool read_samples(std::string_view name,
                  const std::vector<std::string_view>& lines,
                  const Counts& counts, std::size_t pos, Channel* c,
                  std::string* err) {
  const std::size_t n = counts.values;
  c->source_line = static_cast<int>(pos + 1);
  if (!read_fixed_block(name, lines, &pos, n, kDataLayout, "sample", &c->gal,
                        err)) {
    return false;
  }
  if (counts.pairs) {
    if (!pairs_to_samples(name, static_cast<std::size_t>(c->source_line),
                          std::move(c->gal), c, err)) {
      return false;
    }
    std::size_t extra = 0;
    for (std::size_t k = pos; k < lines.size(); ++k) {
      if (!trim(lines[k]).empty()) ++extra;
    }
    if (extra > 0) {
      c->notes.push_back(std::to_string(extra) +
                         " lines after the declared values passed over");
    }
    pos = lines.size();
  }
  if (c->to_gal != 1) {
    for (double& v : c->gal) v *= c->to_gal;
  }
  return expect_blank_to_end(
      name, lines, pos,
      "the " + std::to_string(n) + " samples (integer header value 17)", err);
}

// Line 7's "pk = 104.4" or "pk acc = -228.4": the largest absolute value.
void read_stated_peak(const std::vector<std::string_view>& lines, Channel* c) {
  std::vector<std::string_view> pk = words(after(lines[kPeakLine], "pk"));
  if (!pk.empty() && pk[0] == "acc") pk.erase(pk.begin());
  if (pk.size() > 1 && pk[0] == "=" && parse_real(pk[1])) {
    c->stated_peak = *parse_real(pk[1]) * c->to_gal;
    c->stated_peak_tolerance = half_last_digit(pk[1]);
    c->peak_unsigned = true;
  }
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
  Channel c;
  c.source = std::string(name);
  c.format = "USGS SMC";
  std::vector<double> ints, reals;
  std::size_t pos = kTextLines;
  if (!read_kind(name, lines, unit, &c, err) ||
      !read_station(name, lines, &c, err) ||
      !read_fixed_block(name, lines, &pos, kIntegers, kIntegerLayout,
                        "integer header value", &ints, err) ||
      !read_fixed_block(name, lines, &pos, kReals, kRealLayout,
                        "real header value", &reals, err)) {
    return false;
  }
  Counts counts;
  if (!read_counts(name, ints, reals, &counts, err) ||
      !check_comments(name, lines, counts.comments, err)) {
    return false;
  }
  c.interval = counts.pairs ? 0 : 1.0 / reals[kRateIndex];
  c.start = start_text(ints);
  describe(lines, reals, &c);
  pos += counts.comments;
  if (!read_samples(name, lines, counts, pos, &c, err)) return false;
  read_stated_peak(lines, &c);
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
