// Magnitudes in the text headers of the California and COSMOS files.
#include "convert/magnitude_text.h"

#include <cctype>

#include "common/text.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// The types in the order of preference, as the record description names
// them.
constexpr std::string_view kTypes[] = {"Mw", "Ms", "ML", "mb", "Md"};

bool is_letter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The value after TYPE= or TYPE: where TYPE stands as a word of its own.
std::optional<double> value_of(std::string_view line, std::string_view type) {
  for (std::size_t from = 0; from < line.size();) {
    const std::size_t pos = find_nocase(line.substr(from), type);
    if (pos == std::string_view::npos) return std::nullopt;
    const std::size_t at = from + pos;
    from = at + type.size();
    if (at > 0 && is_letter(line[at - 1])) continue;
    std::string_view rest = trim(line.substr(from));
    if (rest.empty() || (rest[0] != '=' && rest[0] != ':')) continue;
    rest = trim(rest.substr(1));
    const std::size_t end = rest.find_first_not_of("+-.0123456789");
    if (const std::optional<double> v = parse_real(rest.substr(0, end))) {
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<StatedMagnitude> stated_magnitude(std::string_view line) {
  for (std::string_view type : kTypes) {
    if (const std::optional<double> v = value_of(line, type)) {
      return StatedMagnitude{*v, std::string(type)};
    }
  }
  return std::nullopt;
}

}  // namespace smproc::tools
