// Finding the three component files of one record, and checking that the
// three belong together.
//
// A K-NET record is BASE.NS, BASE.EW, BASE.UD. A KiK-net record has two
// sets: BASE.NS1, BASE.EW1, BASE.UD1 (borehole sensor) and BASE.NS2,
// BASE.EW2, BASE.UD2 (surface sensor). The extension names the component;
// its digit, when there is one, names the sensor.
#ifndef SMPROC_TOOLS_CONVERT_COMPONENT_FILES_H_
#define SMPROC_TOOLS_CONVERT_COMPONENT_FILES_H_

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/knet_file.h"

namespace smproc::tools {

struct ComponentFiles {
  std::array<std::filesystem::path, 3> paths;  // NS, EW, UD
  std::string sensor;  // "" (K-NET), "1" (KiK-net borehole), "2" (surface)
};

struct ExtensionParts {
  Component component;
  std::string sensor;  // "", "1" or "2"
};

// The component and sensor an extension names: ".NS", ".EW2", ...; nothing
// for any other extension.
std::optional<ExtensionParts> parse_extension(const std::filesystem::path& p);

// Finds the three files named on the command line, which is one of
//   BASE              the path without extension: exactly one complete set
//                     of BASE.NS/.EW/.UD, BASE.NS1/.EW1/.UD1 or
//                     BASE.NS2/.EW2/.UD2 must exist;
//   BASE.NS2          one component file: its set is taken;
//   A B C             the three files, in any order, one per component and
//                     all of the same sensor.
// Returns false with *err set when that is not what was given.
bool find_component_files(const std::vector<std::string>& args,
                          ComponentFiles* out, std::string* err);

// Checks that the three files (NS, EW, UD; `names` label them) are one
// record: each file's Dir. names its own component, and station, origin
// time, record start time, sampling rate and number of counts agree.
bool check_one_record(const std::array<KnetFile, 3>& files,
                      const std::array<std::string, 3>& names,
                      std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_COMPONENT_FILES_H_
