// The answer script smbatch is given: a file, or the name of one of the
// ready scripts shipped in the examples (acceleration, velocity,
// displacement: the band-pass 0.1-0.2-20-25 Hz and the operator of that
// quantity).
#ifndef SMPROC_TOOLS_BATCH_ANSWER_SCRIPTS_H_
#define SMPROC_TOOLS_BATCH_ANSWER_SCRIPTS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace smproc::tools {

// The ready scripts' names, "acceleration, velocity, displacement".
std::string ready_script_names();

// `given` when it names a file; else, for a bare name (no '/'), the ready
// script of that name under `scripts_dir` (velocity -> velocity.txt).
// nullopt when neither exists.
std::optional<std::filesystem::path> find_answer_script(
    std::string_view given, const std::filesystem::path& scripts_dir);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_ANSWER_SCRIPTS_H_
