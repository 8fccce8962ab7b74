// The flags every tool's command line has: -h and --help show the usage,
// --version the toolkit's version ("smplot 0.1.0"); both exit with status 0.
// A command line that does not parse is a usage error, status 2.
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

// Parses the command line into `app`. Returns 0 when it parses; -1 when the
// help or the version was asked for (and shown on standard output); else 2,
// the usage status, with *error set to what is wrong.
inline int parse_command_line(CLI::App& app, int argc, char** argv,
                              std::string* error) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e);
    return -1;
  } catch (const CLI::CallForVersion& e) {
    app.exit(e);
    return -1;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return 2;
  }
  return 0;
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_COMMAND_LINE_H_
