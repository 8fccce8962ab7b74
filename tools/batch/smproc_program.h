// Where smbatch --process finds the smproc program it starts once per
// folder.
#ifndef SMPROC_TOOLS_BATCH_SMPROC_PROGRAM_H_
#define SMPROC_TOOLS_BATCH_SMPROC_PROGRAM_H_

#include <filesystem>
#include <optional>
#include <string>

namespace smproc::tools {

// The program named by `given` (a path, or a name looked up on the PATH);
// when `given` is empty, `built` (the smproc built together with smbatch)
// when it can be run, else smproc found on the PATH. nullopt when there is
// none that can be run.
std::optional<std::filesystem::path> find_smproc(
    const std::string& given, const std::filesystem::path& built);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_SMPROC_PROGRAM_H_
