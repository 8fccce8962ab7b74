// Joining the flatfiles that the parts of one batch wrote (smbatch --shard
// K/N --flatfile PART.csv) into the flatfile of the whole batch:
//
//   smbatch --join-flatfiles ALL.csv PART1.csv PART2.csv ...
//
// Every part must begin with the same header line; the rows of all parts
// follow it once, sorted by their first field (the record folder, byte
// order). A folder in two parts, a part without the header line, or a
// header that differs stops the join with a message naming the file; the
// output is written whole or not at all.
#ifndef SMPROC_TOOLS_BATCH_FLATFILE_JOIN_H_
#define SMPROC_TOOLS_BATCH_FLATFILE_JOIN_H_

#include <filesystem>
#include <string>
#include <vector>

namespace smproc::tools {

// Returns false with *err set ("FILE: reason") when a part cannot be read
// or joined, or the output cannot be written.
bool join_flatfiles(const std::vector<std::filesystem::path>& parts,
                    const std::filesystem::path& out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_FLATFILE_JOIN_H_
