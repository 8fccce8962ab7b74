// Fuzzes what the tools write and the checks of their numeric options.
//
// The bytes are used several ways at once:
// - as text for clean_text, which must give valid UTF-8 without control
//   characters, unchanged when cleaned again, and for xml_escape, whose
//   result must hold no markup character outside an entity, and for an SVG
//   document whose title and text they are, which must parse as XML;
// - as option text for finite_in, which must accept exactly the finite
//   numbers within its range;
// - as doubles (8 bytes each) for the number formatter, whose texts must
//   read back, and for the plot axes, which must give a few finite ticks.
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/clean_text.h"
#include "common/finite_option.h"
#include "common/number_format.h"
#include "plot/axis.h"
#include "plot/svg_document.h"

namespace {

using namespace smproc::tools;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Decodes UTF-8 strictly; false at the first byte that is not part of a
// well-formed sequence or at a control character.
bool clean_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3
                                 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return false;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) {
      return false;
    }
    i += n;
  }
  return true;
}

void check_text(std::string_view bytes) {
  const std::string clean = clean_text(bytes);
  check(clean_utf8(clean), "clean text is valid UTF-8 without controls");
  check(clean_text(clean) == clean, "clean text stays as it is");
  const std::string escaped = xml_escape(bytes);
  check(escaped.find_first_of("<>\"'") == std::string::npos,
        "escaped text holds no markup");
  for (std::size_t amp = escaped.find('&'); amp != std::string::npos;
       amp = escaped.find('&', amp + 1)) {
    check(escaped.find(';', amp) != std::string::npos, "& starts an entity");
  }
  SvgDocument doc(100, 50, bytes);
  doc.text("text", {{"class", std::string(bytes)}}, bytes);
  const std::string svg = doc.finish();
  pugi::xml_document parsed;
  check(static_cast<bool>(parsed.load_buffer(svg.data(), svg.size())),
        "the SVG document parses");
}

void check_option(std::string_view bytes) {
  std::string text(bytes.substr(0, 64));
  double v = 0;
  const bool number = parse_finite_number(text, &v);
  const CLI::Validator in_range = finite_in(-1e3, 1e3, "s");
  const std::string message = in_range(text);
  check(message.empty() == (number && v >= -1e3 && v <= 1e3),
        "finite_in accepts exactly the finite numbers in its range");
  check(message.size() < 200, "the refusal is short");
}

void check_number(double v) {
  double back = 0;
  const std::string s = shortest_number(v);
  if (std::isfinite(v)) {
    std::from_chars(s.data(), s.data() + s.size(), back);
    check(back == v, "the shortest form reads back");
    const std::string f = fixed_number(v, 2);
    check(f.find_first_not_of("-0123456789.") == std::string::npos,
          "a fixed number is digits");
    const std::string g = general_number(v, 7);
    std::from_chars(g.data(), g.data() + g.size(), back);
    check(std::abs(back - v) <= std::abs(v) * 5e-7, "7 digits read back");
  }
}

void check_axes(double a, double b) {
  const Axis linear = make_linear_axis(a, b, 0.05);
  check(linear.labeled.size() <= 64, "a linear axis has a few ticks");
  check(std::isfinite(linear.lo) && std::isfinite(linear.hi),
        "a linear axis is finite");
  for (double t : linear.labeled) check(std::isfinite(t), "finite ticks");
  const Axis log = make_log_axis(a, b, 12);
  check(log.labeled.size() <= 700, "a log axis has bounded ticks");
  check(std::isfinite(log.lo) && std::isfinite(log.hi) && log.lo > 0,
        "a log axis is finite and positive");
  for (double t : linear.labeled) (void)tick_label(linear, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_text(bytes);
  check_option(bytes);
  double values[2] = {0, 0};
  for (std::size_t k = 0; k < 2 && (k + 1) * 8 <= size; ++k) {
    std::memcpy(&values[k], data + k * 8, 8);
    check_number(values[k]);
  }
  check_axes(values[0], values[1]);
  return 0;
}
