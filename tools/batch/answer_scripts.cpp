/*
 * Resolves smbatch's --answers argument: a path naming an existing regular file is returned as it
 * stands, and only a bare name equal to one of kReadyScripts is looked up as NAME.txt under
 * `scripts_dir`; ready_script_names joins the same list for the help text.
 */
#include "batch/answer_scripts.h"

#include <system_error>

namespace smproc::tools {
namespace {

constexpr std::string_view kReadyScripts[] = {"acceleration", "velocity",
                                              "displacement"};

}  // namespace

std::string ready_script_names() {
  std::string names;
  for (std::string_view name : kReadyScripts) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

std::optional<std::filesystem::path> find_answer_script(
    std::string_view given, const std::filesystem::path& scripts_dir) {
  std::error_code ec;
  const std::filesystem::path as_given(given);
  if (std::filesystem::is_regular_file(as_given, ec)) return as_given;
  // An empty name, or one holding a slash, that is not a file is never matched against the ready
  // scripts.
  if (given.empty() || given.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  for (std::string_view name : kReadyScripts) {
    if (given != name) continue;
    std::filesystem::path ready = scripts_dir / (std::string(name) + ".txt");
    if (std::filesystem::is_regular_file(ready, ec)) return ready;
  }
  return std::nullopt;
}

}  // namespace smproc::tools
