/*
 * Decides what quantity a waveform file holds: first from the answer script in the file's folder,
 * then from the file's name prefix. The script counts only when its output name equals the file's
 * name and its operation is 0, 1 or 2. The quantity of the record files, acceleration by default,
 * is then integrated that many steps. quantity_mismatch turns a disagreement with the expected
 * quantity into a message.
 */
#include "metrics/file_quantity.h"

#include <cctype>
#include <utility>

#include "common/file_text.h"
#include "common/record_description.h"
#include "run/processing_run.h"

namespace smproc::metrics {
namespace {

constexpr std::pair<std::string_view, Quantity> kNamePrefixes[] = {
    {"acc", Quantity::kAcceleration},
    {"vel", Quantity::kVelocity},
    {"dis", Quantity::kDisplacement},
};

// Lowercases the first bytes of name and compares them with a prefix that is already lowercase, so
// "ACC_ns.csv" matches "acc".
bool starts_with_folded(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::tolower(c) != prefix[i]) return false;
  }
  return true;
}

// The quantity `steps` integrations make of `from` (acceleration, velocity,
// displacement in turn); nullopt beyond displacement.
std::optional<Quantity> integrated(Quantity from, int steps) {
  constexpr Quantity kOrder[] = {Quantity::kAcceleration, Quantity::kVelocity,
                                 Quantity::kDisplacement};
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    if (kOrder[i] != from) continue;
    // Velocity with 1 step gives displacement; velocity with 2 runs past the end, and the function
    // falls through to nullopt.
    const std::size_t to = i + static_cast<std::size_t>(steps);
    if (to < std::size(kOrder)) return kOrder[to];
  }
  return std::nullopt;
}

// What the run's answer script beside `file` made of the record, when the
// script names that file as its waveform file.
std::optional<FileQuantity> quantity_from_answers(
    const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  const std::filesystem::path script =
      folder / std::string(tools::kRecordAnswersFile);
  std::string text, err;
  std::error_code ec;
  // A missing or unreadable script is not an error; the file name is tried next.
  if (!std::filesystem::is_regular_file(script, ec)) return std::nullopt;
  if (!tools::read_file_text(script, &text, &err)) return std::nullopt;
  const std::optional<RunAnswers> answers = read_answer_script(text);
  // The script must name this very file; other output files in the folder learn nothing from it.
  if (!answers || answers->output_name != file.filename().string()) {
    return std::nullopt;
  }
  // Differentiation makes none of the three.
  if (answers->operation < 0 || answers->operation > 2) return std::nullopt;
  tools::RecordDescription d;
  Quantity recorded = Quantity::kAcceleration;
  // An empty parent (a bare file name) means the current folder; a description that cannot be read
  // leaves acceleration.
  if (tools::read_record_description(folder.empty() ? "." : folder, &d, &err)) {
    if (const auto q = parse_quantity(d.record_files.quantity)) recorded = *q;
  }
  const std::optional<Quantity> made = integrated(recorded, answers->operation);
  if (!made) return std::nullopt;
  return FileQuantity{*made, "the run's answers (" + script.string() + ") say"};
}

}  // namespace

std::optional<Quantity> quantity_from_file_name(std::string_view file_name) {
  for (const auto& [prefix, quantity] : kNamePrefixes) {
    if (starts_with_folded(file_name, prefix)) return quantity;
  }
  return std::nullopt;
}

std::optional<FileQuantity> waveform_file_quantity(
    const std::filesystem::path& file) {
  // The answers come first, so an "acc.csv" that the script made by one integration is taken as
  // velocity.
  if (auto from_answers = quantity_from_answers(file)) return from_answers;
  if (const auto named = quantity_from_file_name(file.filename().string())) {
    return FileQuantity{*named, "the file's name says"};
  }
  return std::nullopt;
}

std::optional<std::string> quantity_mismatch(const std::filesystem::path& file,
                                             Quantity expected) {
  const std::optional<FileQuantity> found = waveform_file_quantity(file);
  // No signs, or signs that agree, give no message.
  if (!found || found->quantity == expected) return std::nullopt;
  return file.string() + ": " + found->said_by + " it holds " +
         std::string(quantity_name(found->quantity)) + ", not " +
         std::string(quantity_name(expected));
}

}  // namespace smproc::metrics
