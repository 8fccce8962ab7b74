// Reading a whole file into memory, with a message naming it on failure.
#ifndef SMPROC_TOOLS_METRICS_FILE_TEXT_H_
#define SMPROC_TOOLS_METRICS_FILE_TEXT_H_

#include <filesystem>
#include <string>

namespace smproc::metrics {

// Returns false with *err "cannot read PATH: reason" when the file cannot be
// opened or read (a folder included).
bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_FILE_TEXT_H_
