/*
 * Runs a format's block reader over a file's lines, skipping blank lines between blocks. It fails
 * at the first faulty block, and also fails when no channel was added.
 */
#include "convert/channel_blocks.h"

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"

namespace smproc::tools {

bool read_channel_blocks(std::string_view name, std::string_view text,
                         BlockReader read_block, std::string_view what,
                         std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  const std::size_t before = out->size();
  std::size_t i = 0;
  while (i < lines.size()) {
    if (trim(lines[i]).empty()) {
      ++i;
      continue;
    }
    // The reader must move i past its block. Its error stops the whole file.
    if (!read_block(name, lines, &i, out, err)) return false;
  }
  // The count is compared with the size before the call, so channels already in out do not count
  // for this file.
  if (out->size() == before) {
    *err = at(name, 1) + "expected " + std::string(what) + ", found none";
    return false;
  }
  return true;
}

}  // namespace smproc::tools
