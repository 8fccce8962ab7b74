/*
 * Turns the names networks give channels and units into an orientation or a factor to gal.
 * parse_orientation lowers and trims the name, then tries vertical words, N-S and E-W words,
 * three-letter SEED codes (also with a two-digit location appended), a number of degrees with an
 * optional unit suffix, and finally a bearing. Each horizontal azimuth it returns passes through
 * horizontal. unit_to_gal matches the lowered unit against a fixed table.
 */
#include "convert/orientation.h"

#include <array>
#include <cmath>
#include <string>

#include "common/text.h"
#include "convert/source_record.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

std::string lowered(std::string_view s) {
  std::string out(trim(s));
  for (char& c : out) {
    // Only ASCII capitals change; adding 32 turns 'A' into 'a'.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

Orientation horizontal(double azimuth) {
  // fmod keeps the sign, so -90 stays -90 until the next line makes it 270; 360 becomes 0.
  double a = std::fmod(azimuth, 360.0);
  if (a < 0) a += 360.0;
  return Orientation{false, a};
}

// "n28w", "s62w", "s16w", "s74e": a bearing from north or south.
std::optional<Orientation> bearing(std::string_view s) {
  if (s.size() < 3) return std::nullopt;
  const char from = s.front(), to = s.back();
  if ((from != 'n' && from != 's') || (to != 'e' && to != 'w')) {
    return std::nullopt;
  }
  const std::optional<double> deg = parse_real(s.substr(1, s.size() - 2));
  // Bearings count from north or south, so more than 90 degrees is refused.
  if (!deg || *deg < 0 || *deg > 90) return std::nullopt;
  // Worked values: n28w gives 332, s62w gives 242, s74e gives 106.
  if (from == 'n') return horizontal(to == 'e' ? *deg : 360.0 - *deg);
  return horizontal(to == 'e' ? 180.0 - *deg : 180.0 + *deg);
}

}  // namespace

std::optional<Orientation> parse_orientation(std::string_view name) {
  std::string s = lowered(name);
  for (std::string_view vertical :
       {"up", "u-d", "ud", "z", "v", "vertical", "down", "updown"}) {
    if (s == vertical) return Orientation{true, std::nullopt};
  }
  if (s == "n-s" || s == "ns" || s == "n" || s == "north") return horizontal(0);
  if (s == "e-w" || s == "ew" || s == "e" || s == "east") return horizontal(90);
  // SEED channel codes: band, instrument, orientation.
  if (s.size() == 3 && s[0] >= 'a' && s[0] <= 'z' && s[1] >= 'a' &&
      s[1] <= 'z') {
    switch (s[2]) {
      case 'z':
        return Orientation{true, std::nullopt};
      case 'n':
        return horizontal(0);
      case 'e':
        return horizontal(90);
      case '1':
      case '2':
        // A horizontal whose azimuth the code cannot tell.
        return Orientation{false, std::nullopt};
      default:
        return std::nullopt;
    }
  }
  // A SEED channel code with its two-digit location after it: "bh100".
  if (s.size() == 5 && s[3] >= '0' && s[3] <= '9' && s[4] >= '0' &&
      s[4] <= '9' && s[0] >= 'a' && s[0] <= 'z') {
    // "bh100" is read as "bh1".
    return parse_orientation(s.substr(0, 3));
  }
  for (std::string_view unit : {"degrees", "degree", "deg"}) {
    // Requiring a longer string keeps a bare "deg" from being emptied; the break strips one suffix
    // only.
    if (s.size() > unit.size() && s.ends_with(unit)) {
      s.resize(s.size() - unit.size());
      break;
    }
  }
  if (const std::optional<double> deg = parse_real(s)) {
    // A number outside 0 to 360 yields nothing and never falls through to bearing.
    if (*deg >= 0 && *deg <= 360) return horizontal(*deg);
    return std::nullopt;
  }
  return bearing(s);
}

std::optional<double> unit_to_gal(std::string_view unit) {
  std::string s = lowered(unit);
  while (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
  struct Known {
    std::string_view name;
    double factor;
  };
  static constexpr std::array<Known, 26> kKnown = {{
      {"cms/sec/sec", 1}, {"nm/s^2", 1e-7},    {"nm/s2", 1e-7},
      {"nm/s**2", 1e-7},  {"g", kGravityGal},  {"g/10", 98.0665},
      {"gal", 1},         {"cm/s^2", 1},       {"cm/s2", 1},
      {"cm/s/s", 1},      {"cm/s**2", 1},      {"cm/sec2", 1},
      {"cm/sec/sec", 1},  {"cm/sec^2", 1},     {"cm/sec**2", 1},
      {"mm/s^2", 0.1},    {"mm/s2", 0.1},      {"mm/s/s", 0.1},
      {"mm/s**2", 0.1},   {"mm/sec/sec", 0.1}, {"m/s^2", 100},
      {"m/s2", 100},      {"m/s/s", 100},      {"m/s**2", 100},
      {"m/sec/sec", 100}, {"m/sec2", 100},
  }};
  for (const Known& k : kKnown) {
    if (s == k.name) return k.factor;
  }
  return std::nullopt;
}

}  // namespace smproc::tools
