// One of N disjoint parts of smbatch's list of folders, so that a job array
// or several hosts can each run one part of a batch:
//
//   the folders are sorted by name as given on the command line (byte
//   order); part K of N (1 <= K <= N) takes the K-th, (K+N)-th, (2N+K)-th
//   ... of them.
//
// Every part of the same list is the same on every host, whatever the
// order the shell gave the folders in, and the N parts together hold each
// folder exactly once.
//
// Files of records as a network publishes them are dealt out by record:
// they are grouped as smconvert -o groups them (file_groups.h), and each
// record, named by the first of its files in name order, is dealt out as
// one item among the folders, so a record's files stay in one part; the
// records of a station's several streams are one item, so that the part
// tells them apart as the whole batch does. The StationXML files go with
// every part, for whichever miniSEED records it holds.
#ifndef SMPROC_TOOLS_BATCH_SHARD_H_
#define SMPROC_TOOLS_BATCH_SHARD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {

struct Shard {
  int index = 1;  // K, from 1
  int count = 1;  // N
};

// "K/N" with whole numbers 1 <= K <= N; nullopt for anything else.
std::optional<Shard> parse_shard(std::string_view text);

// The folders of part `shard`, in name order.
std::vector<std::string> shard_folders(std::vector<std::string> folders,
                                       const Shard& shard);

// The arguments of part `shard` of smbatch's arguments (folders and files
// of records, told apart as smbatch tells them): its folders and the files
// of its records, each record's files together.
std::vector<std::string> shard_arguments(
    const std::vector<std::string>& arguments, const Shard& shard);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_SHARD_H_
