/*
 * Reads one SAC binary file into a single Channel of acceleration in gal. read_sac finds the byte
 * order by trying the version word both ways, decodes the header once into a SacHeader, then runs
 * describe, check_layout, read_unit, read_samples and orient in that order, and the first failure
 * stops it with a message in *err. The order matters: read_samples scales by the factor read_unit
 * sets, and orient uses the channel name describe sets and may flip the signs of samples already
 * read. SacHeader keeps a view into the caller's bytes, so those bytes must outlive it.
 */
#include "convert/sac_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/text.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

constexpr std::size_t kFloats = 70;
constexpr std::size_t kIntegers = 40;
// The 440 bytes of numeric words plus 192 bytes of strings (24 slots of 8 characters) make 632.
constexpr std::size_t kHeaderBytes = 632;
// The strings begin right after the 110 four-byte words.
constexpr std::size_t kStringsAt = 4 * (kFloats + kIntegers);  // 440
constexpr std::int32_t kVersion = 6;
// SAC marks an unset float or integer with this value, and an unset string with the same digits as
// text.
constexpr float kUndefined = -12345.0F;
constexpr std::int32_t kUndefinedInteger = -12345;

// Floats by index.
constexpr std::size_t kDelta = 0, kBegin = 5, kOrigin = 7, kStationLat = 31,
                      kStationLon = 32, kStationElevation = 33, kEventLat = 35,
                      kEventLon = 36, kMagnitude = 39, kAzimuth = 57,
                      kIncidence = 58;
// Integers by index.
constexpr std::size_t kYear = 0, kDay = 1, kHour = 2, kMinute = 3, kSecond = 4,
                      kMillisecond = 5, kVersionField = 6, kPoints = 9,
                      kFileType = 15, kQuantity = 16, kMagnitudeType = 25,
                      kEvenlySpaced = 35;
// Strings by byte offset, 8 characters each.
constexpr std::size_t kStationName = 440, kLocation = 464, kChannelName = 600,
                      kNetworkName = 608;
// Only IFTYPE 1 is accepted, together with LEVEN 1, in check_layout.
constexpr std::int32_t kTimeSeries = 1;  // IFTYPE: ITIME

// The acceleration flag marks the codes read_unit accepts: 5, 8 and the undefined code. The rest
// are refused whatever unit is given.
struct QuantityCode {
  std::int32_t code;
  const char* what;
  bool acceleration;
};
// IDEP: what the samples are.
constexpr std::array<QuantityCode, 6> kQuantities = {{
    {5, "unknown (IDEP 5)", true},
    {6, "displacement (IDEP 6)", false},
    {7, "velocity (IDEP 7)", false},
    {8, "acceleration (IDEP 8)", true},
    {50, "volts (IDEP 50)", false},
    {kUndefinedInteger, "not stated (IDEP undefined)", true},
}};

// IMAGTYP: the magnitude's type.
struct MagnitudeCode {
  std::int32_t code;
  const char* type;
};
// A magnitude type is looked up by IMAGTYP only when the magnitude itself is stated (see
// describe).
constexpr std::array<MagnitudeCode, 6> kMagnitudeTypes = {
    {{52, "mb"}, {53, "Ms"}, {54, "ML"}, {55, "Mw"}, {56, "Md"}, {57, "Mx"}}};

// swapped travels with the header so read_samples decodes the samples in the same byte order.
// strings covers bytes 440 to 631, and text() subtracts kStringsAt from the absolute offsets.
struct SacHeader {
  bool swapped = false;
  std::array<float, kFloats> floats{};
  std::array<std::int32_t, kIntegers> ints{};
  std::string_view strings;
};

// Copies with memcpy, so the position needs no alignment, and the caller must ensure at + 4 fits
// in bytes. When swapped, the four bytes are reversed, e.g. 0x11223344 becomes 0x44332211.
std::uint32_t word_at(std::string_view bytes, std::size_t at, bool swapped) {
  std::uint32_t w = 0;
  std::memcpy(&w, bytes.data() + at, sizeof w);
  if (swapped) {
    w = ((w & 0xFFU) << 24) | ((w & 0xFF00U) << 8) | ((w >> 8) & 0xFF00U) |
        (w >> 24);
  }
  return w;
}

// Reinterprets the word's bits as a signed integer rather than converting its value.
std::int32_t int_at(std::string_view bytes, std::size_t at, bool swapped) {
  const std::uint32_t w = word_at(bytes, at, swapped);
  std::int32_t v = 0;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

// Reinterprets the word's bits as an IEEE float.
float float_at(std::string_view bytes, std::size_t at, bool swapped) {
  const std::uint32_t w = word_at(bytes, at, swapped);
  float v = 0;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

// The byte order whose header version is 6; nothing when neither is.
std::optional<bool> byte_order(std::string_view bytes) {
  // The size check comes first so the version read at byte 4 * (70 + 6) = 304 stays inside the
  // buffer.
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const std::size_t at = 4 * (kFloats + kVersionField);
  // The native order is tried first. looks_like_sac only asks whether either order gives version
  // 6.
  for (bool swapped : {false, true}) {
    if (int_at(bytes, at, swapped) == kVersion) return swapped;
  }
  return std::nullopt;
}

SacHeader read_header(std::string_view bytes, bool swapped) {
  SacHeader h;
  h.swapped = swapped;
  // Float k is word k, and integer k is word 70 + k.
  for (std::size_t k = 0; k < kFloats; ++k) {
    h.floats[k] = float_at(bytes, 4 * k, swapped);
  }
  for (std::size_t k = 0; k < kIntegers; ++k) {
    h.ints[k] = int_at(bytes, 4 * (kFloats + k), swapped);
  }
  h.strings = bytes.substr(kStringsAt, kHeaderBytes - kStringsAt);
  return h;
}

// A header float as the shortest decimal that reads back as it: DELTA
// 0.01, not 0.00999999977648; nothing when undefined.
std::optional<double> value(const SacHeader& h, std::size_t k) {
  const float v = h.floats[k];
  // Both the undefined marker and NaN or infinity count as not stated.
  if (v == kUndefined || !std::isfinite(v)) return std::nullopt;
  char digits[32];
  // The float overload of to_chars prints the shortest digits that round-trip as a float, so 0.01f
  // becomes "0.01", which parse_real then reads as the double 0.01.
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  return parse_real(
      std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// An 8-character string without its padding; "" when undefined.
std::string text(const SacHeader& h, std::size_t offset) {
  // Shifts the absolute offset into the view, e.g. KSTNM 440 becomes 0 and KCMPNM 600 becomes 160.
  // The text is cut at the first NUL and then trimmed.
  std::string_view s = h.strings.substr(offset - kStringsAt, 8);
  s = s.substr(0, s.find('\0'));
  s = trim(s);
  if (s == "-12345") return "";
  std::string out(s);
  // Bytes outside printable ASCII become '?', so station and channel names carry only printable
  // characters.
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        static_cast<unsigned char>(c) > 0x7E) {
      c = '?';
    }
  }
  return out;
}

std::string where(std::string_view name) { return std::string(name) + ": "; }

bool check_layout(std::string_view name, std::string_view bytes,
                  const SacHeader& h, std::size_t* points, std::string* err) {
  // Uneven or non-time-series files are refused before the sample count is checked.
  if (h.ints[kFileType] != kTimeSeries || h.ints[kEvenlySpaced] != 1) {
    *err = where(name) +
           "expected an evenly spaced time series (IFTYPE 1, LEVEN 1), "
           "found IFTYPE " +
           std::to_string(h.ints[kFileType]) + ", LEVEN " +
           std::to_string(h.ints[kEvenlySpaced]);
    return false;
  }
  const std::int32_t n = h.ints[kPoints];
  // The data after the header must be a whole number of floats equal to NPTS, e.g. NPTS 1000 needs
  // exactly 4632 bytes. n < 1 is tested before the cast, so a negative NPTS cannot wrap.
  const std::size_t found = (bytes.size() - kHeaderBytes) / 4;
  if (n < 1 || static_cast<std::size_t>(n) != found ||
      (bytes.size() - kHeaderBytes) % 4 != 0) {
    *err = where(name) + "expected " + std::to_string(n) +
           " samples (NPTS) after the " + std::to_string(kHeaderBytes) +
           "-byte header, " + std::to_string(4LL * n + kHeaderBytes) +
           " bytes in all, found " + std::to_string(bytes.size()) + " bytes (" +
           std::to_string(found) + " samples" +
           ((bytes.size() - kHeaderBytes) % 4 ? " and a part of one" : "") +
           ")";
    return false;
  }
  const std::optional<double> delta = value(h, kDelta);
  // A zero or negative interval is refused as well as an undefined one.
  if (!delta || !(*delta > 0)) {
    *err = where(name) +
           "expected the sampling interval (DELTA) in seconds, "
           "found " +
           number_text(h.floats[kDelta]);
    return false;
  }
  *points = found;
  return true;
}

bool read_unit(std::string_view name, const SacHeader& h, std::string_view unit,
               Channel* c, std::string* err) {
  // Codes in the table are distinct, so at most one entry matches.
  const QuantityCode* q = nullptr;
  for (const QuantityCode& k : kQuantities) {
    if (k.code == h.ints[kQuantity]) q = &k;
  }
  // The quantity is checked before the unit, so --unit cannot turn displacement, velocity or volts
  // into acceleration.
  if (!q || !q->acceleration) {
    *err = where(name) + "expected acceleration (IDEP 8), found " +
           (q ? q->what : "IDEP " + std::to_string(h.ints[kQuantity]));
    return false;
  }
  // Even IDEP 8 needs --unit, because its nominal unit is not what strong-motion files hold.
  if (unit.empty()) {
    *err = where(name) + "the samples are " + q->what +
           " in a unit the header does not state reliably; give it with "
           "--unit (m/s^2, cm/s^2, g, nm/s^2 ...)";
    return false;
  }
  const std::optional<double> factor = unit_to_gal(unit);
  if (!factor) {
    *err = where(name) +
           "--unit: expected an acceleration unit (m/s^2, "
           "cm/s^2, g, nm/s^2 ...), found " +
           shown(unit);
    return false;
  }
  c->unit = unit;
  c->to_gal = *factor;
  c->unit_note = "unit " + std::string(unit) + " as stated with --unit";
  // The note names the factor only when it changes the values.
  if (*factor != 1) c->unit_note += " x " + number_text(*factor) + " = gal";
  return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The reference time plus `offset` seconds as "2001-02-28T18:54:26.000Z";
// "" when the reference time is not stated.
std::string utc_text(const SacHeader& h, double offset) {
  // Any unset time field leaves the reference time unstated.
  for (std::size_t k : {kYear, kDay, kHour, kMinute, kSecond, kMillisecond}) {
    if (h.ints[k] == kUndefinedInteger) return "";
  }
  const std::int32_t year = h.ints[kYear], day = h.ints[kDay];
  // A second of 60 allows a leap second. The bound on offset also rejects NaN and keeps the
  // millisecond count well inside a long long.
  if (year < 1 || year > 9999 || day < 1 || day > 366 || h.ints[kHour] < 0 ||
      h.ints[kHour] > 23 || h.ints[kMinute] < 0 || h.ints[kMinute] > 59 ||
      h.ints[kSecond] < 0 || h.ints[kSecond] > 60 || h.ints[kMillisecond] < 0 ||
      h.ints[kMillisecond] > 999 || !(std::abs(offset) < 1e7)) {
    return "";
  }
  // January 1 of the year plus day-of-year minus 1, e.g. 2001 day 59 is February 28. The offset is
  // rounded to whole milliseconds.
  const long long ms =
      (days_from_civil(year, 1, 1) + day - 1) * 86400000LL +
      ((h.ints[kHour] * 60LL + h.ints[kMinute]) * 60 + h.ints[kSecond]) * 1000 +
      h.ints[kMillisecond] + std::llround(offset * 1000);
  long long days = ms / 86400000LL;
  long long rest = ms % 86400000LL;
  // C++ division truncates toward zero, so a negative total needs this step back. For ms = -1,
  // days is -1 and rest is 86399999, giving 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 86400000LL;
    --days;
  }
  // Civil date from days (inverse of days_from_civil).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
  char buf[40];
  std::snprintf(
      buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", y, m, d,
      rest / 3600000, rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return buf;
}

// The direction from CMPINC (0 up, 90 horizontal, 180 down) and CMPAZ,
// else from the channel's name.
bool orient(std::string_view name, const SacHeader& h, Channel* c,
            std::string* err) {
  const std::optional<double> inc = value(h, kIncidence);
  const std::optional<double> az = value(h, kAzimuth);
  // A downward sensor's samples, already in gal, are negated so vertical channels all read
  // positive up.
  if (inc && (*inc == 0 || *inc == 180)) {
    c->vertical = true;
    if (*inc == 180) {
      for (double& v : c->gal) v = -v;
      c->notes.push_back("pointing down (CMPINC 180): sign turned to up");
    }
    return true;
  }
  // The azimuth is folded into [0, 360), e.g. -90 gives fmod -90, then +360 = 270, and 360 gives
  // 0. A missing CMPAZ leaves the azimuth unset.
  if (inc && *inc == 90) {
    c->azimuth =
        az ? std::optional<double>(std::fmod(std::fmod(*az, 360) + 360, 360))
           : std::nullopt;
    return true;
  }
  const std::optional<Orientation> o = parse_orientation(c->name);
  // The channel name is consulted only when CMPINC is undefined. A stated CMPINC other than 0, 90
  // or 180 is refused even if the name would parse.
  if (inc || !o) {
    *err = where(name) +
           "expected a vertical or horizontal component (CMPINC 0, 90 or "
           "180, or a channel name such as HNZ, HNE), found CMPINC " +
           (inc ? number_text(*inc) : "undefined") + ", channel " +
           shown(c->name);
    return false;
  }
  c->vertical = o->vertical;
  c->azimuth = o->azimuth;
  return true;
}

bool read_samples(std::string_view name, std::string_view bytes,
                  const SacHeader& h, std::size_t points, Channel* c,
                  std::string* err) {
  c->gal.reserve(points);
  for (std::size_t k = 0; k < points; ++k) {
    // Samples start right after the header. Each is checked for being finite, and the error gives
    // its 1-based position.
    const float v = float_at(bytes, kHeaderBytes + 4 * k, h.swapped);
    if (!std::isfinite(v)) {
      *err = where(name) + "expected finite samples, found sample " +
             std::to_string(k + 1) + " of " + std::to_string(points) +
             " not a number";
      return false;
    }
    c->gal.push_back(static_cast<double>(v) * c->to_gal);
  }
  return true;
}

void describe(const SacHeader& h, Channel* c) {
  c->format = h.swapped ? "SAC (big-endian)" : "SAC";
  c->network = text(h, kNetworkName);
  c->station = text(h, kStationName);
  c->location = text(h, kLocation);
  c->name = text(h, kChannelName);
  const std::optional<double> begin = value(h, kBegin);
  // The start is the reference time shifted by B, or by 0 when B is unset.
  c->start = utc_text(h, begin.value_or(0));
  if (!c->start.empty()) c->start_utc = c->start;
  // The origin is set only when O is stated and the reference time is valid.
  if (const std::optional<double> o = value(h, kOrigin)) {
    c->origin = utc_text(h, *o);
    if (!c->origin.empty()) c->event.origin_time_utc = c->origin;
  }
  c->latitude = value(h, kStationLat);
  c->longitude = value(h, kStationLon);
  c->elevation_m = value(h, kStationElevation);
  c->event.latitude = value(h, kEventLat);
  c->event.longitude = value(h, kEventLon);
  c->event.magnitude = value(h, kMagnitude);
  for (const MagnitudeCode& m : kMagnitudeTypes) {
    if (c->event.magnitude && m.code == h.ints[kMagnitudeType]) {
      c->event.magnitude_type = m.type;
    }
  }
}

}  // namespace

bool looks_like_sac(std::string_view bytes) {
  return byte_order(bytes).has_value();
}

bool read_sac(std::string_view name, std::string_view bytes,
              std::string_view unit, std::vector<Channel>* out,
              std::string* err) {
  const std::optional<bool> swapped = byte_order(bytes);
  if (!swapped) {
    *err =
        where(name) + "expected a SAC header of " +
        std::to_string(kHeaderBytes) + " bytes with version (NVHDR) " +
        std::to_string(kVersion) + ", found " +
        (bytes.size() < kHeaderBytes
             ? std::to_string(bytes.size()) + " bytes"
             : "version " + std::to_string(int_at(
                                bytes, 4 * (kFloats + kVersionField), false)));
    return false;
  }
  const SacHeader h = read_header(bytes, *swapped);
  Channel c;
  c.source = std::string(name);
  std::size_t points = 0;
  describe(h, &c);
  // Stops at the first failing step, so *err holds only that step's message.
  if (!check_layout(name, bytes, h, &points, err) ||
      !read_unit(name, h, unit, &c, err) ||
      !read_samples(name, bytes, h, points, &c, err) ||
      !orient(name, h, &c, err)) {
    return false;
  }
  // check_layout has already refused an undefined DELTA, so the optional holds a value here.
  c.interval = *value(h, kDelta);
  // The station is required, but only checked after the samples are decoded, so layout and unit
  // errors are reported first.
  if (c.station.empty()) {
    *err = where(name) + "expected the station (KSTNM), found none";
    return false;
  }
  out->push_back(std::move(c));
  return true;
}

}  // namespace smproc::tools
