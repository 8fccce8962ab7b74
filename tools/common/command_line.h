// The flags every tool's command line has: -h and --help show the usage,
// --version the toolkit's version ("smplot 0.1.0"); both exit with status 0.
#ifndef SMPROC_TOOLS_COMMON_COMMAND_LINE_H_
#define SMPROC_TOOLS_COMMON_COMMAND_LINE_H_

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace smproc::tools {

inline std::string version_line(std::string_view tool) {
  return std::string(tool) + " " + SMPROC_VERSION;
}

inline void add_help_and_version(CLI::App& app, std::string_view tool) {
  app.set_help_flag("-h,--help", "show this text and exit");
  app.set_version_flag("--version", version_line(tool),
                       "show the version and exit");
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_COMMAND_LINE_H_
