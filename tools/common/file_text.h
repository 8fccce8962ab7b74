// Reading a whole file into memory.
#ifndef SMPROC_TOOLS_COMMON_FILE_TEXT_H_
#define SMPROC_TOOLS_COMMON_FILE_TEXT_H_

#include <filesystem>
#include <string>

namespace smproc::tools {

// Reads the whole file at path, byte for byte, into *text. When the file
// cannot be opened or read, returns false and sets *err to
// "PATH: cannot read".
bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_FILE_TEXT_H_
