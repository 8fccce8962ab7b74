// Finding the smproc program smbatch --process starts.
#include "batch/smproc_program.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// The path must be a regular file and pass access's X_OK test.
bool is_executable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::optional<fs::path> find_on_path(std::string_view name) {
  // An unset PATH is read as empty, which the loop treats as the single directory ".".
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // An empty PATH entry (leading, trailing or "::") stands for the current directory.
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    // The path is made absolute against the current working directory, so the result does not
    // depend on later directory changes.
    if (is_executable(candidate)) return fs::absolute(candidate);
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::optional<fs::path> find_smproc(const std::string& given,
                                    const fs::path& built) {
  if (!given.empty()) {
    // A name without '/' is looked up only on PATH, not in the current directory unless PATH lists
    // it.
    if (given.find('/') == std::string::npos) return find_on_path(given);
    // A path containing '/' is used as given; PATH is not searched for it.
    if (is_executable(given)) return fs::absolute(given);
    return std::nullopt;
  }
  // The built path is returned as it is, without being made absolute.
  if (is_executable(built)) return built;
  return find_on_path("smproc");
}

}  // namespace smproc::tools
