// smconvert's command line: what it says, the checks on it, and the
// conversion it asks for.
#ifndef SMPROC_TOOLS_CONVERT_SMCONVERT_OPTIONS_H_
#define SMPROC_TOOLS_CONVERT_SMCONVERT_OPTIONS_H_

#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion_flags.h"
#include "convert/record_folders.h"

namespace smproc::tools {

struct SmconvertOptions {
  std::filesystem::path out_dir = ".";
  ConversionFlags conversion;
  bool force = false;
  std::vector<std::string> inputs;
};

// Reads the command line into *options. Returns -1 when the help or the
// version was shown, 0 when the arguments are good, else the exit status to
// end with (after a message and the help on standard error).
int parse_smconvert_options(int argc, char** argv, SmconvertOptions* options);

// The conversion the options ask for, all but its inputs; false with *err
// set when option values contradict each other or are not known.
bool folder_request(const SmconvertOptions& options, FolderRequest* request,
                    std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_SMCONVERT_OPTIONS_H_
