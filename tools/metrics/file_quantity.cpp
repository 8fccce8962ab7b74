#include "metrics/file_quantity.h"

#include <cctype>
#include <utility>

namespace smproc::metrics {
namespace {

constexpr std::pair<std::string_view, Quantity> kNamePrefixes[] = {
    {"acc", Quantity::kAcceleration},
    {"vel", Quantity::kVelocity},
    {"dis", Quantity::kDisplacement},
};

bool starts_with_folded(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::tolower(c) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Quantity> quantity_from_file_name(std::string_view file_name) {
  for (const auto& [prefix, quantity] : kNamePrefixes) {
    if (starts_with_folded(file_name, prefix)) return quantity;
  }
  return std::nullopt;
}

std::optional<std::string> quantity_mismatch(const std::filesystem::path& file,
                                             Quantity expected) {
  const std::optional<Quantity> named =
      quantity_from_file_name(file.filename().string());
  if (!named || *named == expected) return std::nullopt;
  return file.string() + ": the file's name says it holds " +
         std::string(quantity_name(*named)) + ", not " +
         std::string(quantity_name(expected));
}

}  // namespace smproc::metrics
