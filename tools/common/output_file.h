// Writing a tool's output file whole or not at all: the bytes go to a
// temporary file in the destination's folder, which replaces the old file
// only when it is complete and on the disk.
#ifndef SMPROC_TOOLS_COMMON_OUTPUT_FILE_H_
#define SMPROC_TOOLS_COMMON_OUTPUT_FILE_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/spool_file.h"

namespace smproc::tools {

// Writes `bytes` to a new hidden temporary file beside `path`, flushes it
// to the disk and renames it to `path`. On failure (the folder cannot be
// written, a full disk, the file-size limit, something other than a file
// at `path`) the temporary file is removed, `path` is left as it was, and
// *err says "cannot write PATH: " and the system's reason. The file gets
// the permissions new files get (0666 less the umask). Signals that end
// the tool wait until the file is in place or the temporary is gone.
bool write_output_file(const std::filesystem::path& path,
                       std::string_view bytes, std::string* err);

// One output file: where it goes and its bytes.
struct OutputFile {
  std::filesystem::path path;
  std::string bytes;
};

// Writes several output files as write_output_file does, all or none: every
// temporary file is written first, and only when all are complete are they
// renamed, so a failure leaves every old file as it was (the signals that
// end the tool wait until the renames are done).
bool write_output_files(const std::vector<OutputFile>& files, std::string* err);

// A part of an output file: bytes, or everything added to a spool.
using OutputPart = std::variant<std::string_view, const SpoolFile*>;

// Writes the parts one after another as write_output_file writes its
// bytes: whole or not at all. A spool that failed fails the file with the
// spool's reason ("cannot write PATH: " and the system's text).
bool write_output_parts(const std::filesystem::path& path,
                        const std::vector<OutputPart>& parts, std::string* err);

// True when `output` names one of `inputs` (the same file by device and
// inode, however spelled or linked); *err then says so.
bool output_is_an_input(const std::filesystem::path& output,
                        const std::vector<std::filesystem::path>& inputs,
                        std::string* err);

// Writes all of `bytes` to the open descriptor, going on after partial
// writes and interruptions; false with errno set on failure.
bool write_all_bytes(int fd, std::string_view bytes);

// Creates a hidden temporary file in `dir` whose name starts with `.NAME.`,
// writes `bytes` to it and flushes it to the disk; *temp gets its path
// (also on failure after it was created: the caller removes it).
bool write_temporary_file(const std::filesystem::path& dir,
                          std::string_view name, std::string_view bytes,
                          std::filesystem::path* temp, std::string* err);

// "cannot WHAT PATH: <system's reason from errno>".
std::string system_message(std::string_view what,
                           const std::filesystem::path& path);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_OUTPUT_FILE_H_
