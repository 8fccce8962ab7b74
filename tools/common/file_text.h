// Reading a tool's input file into memory, checked: only a regular file of
// bounded size is read, and every refusal names the file and the reason.
#ifndef SMPROC_TOOLS_COMMON_FILE_TEXT_H_
#define SMPROC_TOOLS_COMMON_FILE_TEXT_H_

#include <cstddef>
#include <filesystem>
#include <string>

namespace smproc::tools {

// The largest input a tool reads: 256 MiB, far above the largest record
// file, waveform file or network file a tool is given (a few megabytes).
inline constexpr std::size_t kMostInputBytes = std::size_t{256} << 20;

// Reads the whole file at path, byte for byte, into *text (at most
// `most_bytes`). Refuses, with *err set to a message that starts with the
// path and *text left alone: a file that cannot be opened or read (with the
// system's reason, "No such file or directory"), a folder ("is a folder,
// not a file"), a named pipe, socket or device (never waited on), and a
// file larger than `most_bytes`.
bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err, std::size_t most_bytes = kMostInputBytes);

// Like read_file_text, but a file longer than `head_bytes` is read only up
// to there: for the header lines at the start of a long file.
bool read_file_head(const std::filesystem::path& path, std::size_t head_bytes,
                    std::string* text, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_FILE_TEXT_H_
