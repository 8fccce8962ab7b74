// smbatch's command line: what it says, and the checks on it before any
// folder is touched.
#ifndef SMPROC_TOOLS_BATCH_BATCH_OPTIONS_H_
#define SMPROC_TOOLS_BATCH_BATCH_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "batch/shard.h"
#include "convert/record_folders.h"

namespace smproc::tools {

struct BatchOptions {
  std::string answers;
  std::string smproc;
  int jobs = 0;  // runs at the same time; 0: as many as processors
  std::string out_dir;
  bool process = false;
  std::string report;
  bool metrics = false;
  bool raw = false;
  std::string flatfile;
  bool auto_corners = false;
  std::optional<Shard> shard;
  std::string join_out;
  // How network files among the arguments are converted (their inputs and
  // folder are set when the jobs are made), and whether any conversion
  // option was given.
  FolderRequest conversion;
  bool conversion_asked = false;
  std::vector<std::string> folders;
};

// Reads the command line into *options. Returns 0 when the arguments are
// good, -1 when the help or the version was asked for (and shown), else the
// exit status to end with (after the message and the help on standard
// error).
int parse_batch_options(int argc, char** argv, BatchOptions* options);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_OPTIONS_H_
