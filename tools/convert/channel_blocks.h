// Files that hold one block of text per channel (a header, then the
// samples), blocks following each other with blank lines between them.
#ifndef SMPROC_TOOLS_CONVERT_CHANNEL_BLOCKS_H_
#define SMPROC_TOOLS_CONVERT_CHANNEL_BLOCKS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

// Reads the block starting at lines[*i] (0-based) into `out` and moves *i
// past it; false with *err set when the block is faulty.
using BlockReader = bool (*)(std::string_view name,
                             const std::vector<std::string_view>& lines,
                             std::size_t* i, std::vector<Channel>* out,
                             std::string* err);

// Reads every block of `text` with `read_block`, passing over blank lines
// between them. A file without a block is an error: "expected <what>,
// found none" at its first line.
bool read_channel_blocks(std::string_view name, std::string_view text,
                         BlockReader read_block, std::string_view what,
                         std::vector<Channel>* out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_CHANNEL_BLOCKS_H_
