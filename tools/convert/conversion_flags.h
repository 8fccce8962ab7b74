// The command-line options that shape a conversion (format, window, fit,
// baseline, rotation, missing components, unit), shared by smconvert and by
// smbatch when it is given network files.
#ifndef SMPROC_TOOLS_CONVERT_CONVERSION_FLAGS_H_
#define SMPROC_TOOLS_CONVERT_CONVERSION_FLAGS_H_

#include <string>
#include <vector>

#include "convert/record_folders.h"

namespace CLI {
class App;
}  // namespace CLI

namespace smproc::tools {

struct ConversionFlags {
  std::string format;
  std::vector<double> window;
  bool fit = false;
  std::vector<std::string> baseline;
  bool rotate = false;
  std::string missing_vertical;
  std::string missing;
  std::string unit;

  // Equal to ConversionFlags{} when none of the options was given.
  friend bool operator==(const ConversionFlags&,
                         const ConversionFlags&) = default;
};

// Adds the options to `app`, under the heading `group` (the app's usual
// heading when empty).
void add_conversion_options(CLI::App& app, ConversionFlags* flags,
                            const std::string& group = "");

// --baseline takes one word or two: after parsing, a second word after
// mean or linear is one of the files, put back at the front of *inputs.
void settle_baseline(ConversionFlags* flags, std::vector<std::string>* inputs);

// Sets the conversion the options ask for in *request (its options, unit
// and forced format); false with *err set when values contradict each other
// or are not known.
bool apply_conversion_flags(const ConversionFlags& flags,
                            FolderRequest* request, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_CONVERSION_FLAGS_H_
