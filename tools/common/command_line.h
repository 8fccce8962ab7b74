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

// An option's value that is itself one of the tool's options
// ("--flatfile --report page.html") is a forgotten value: refused as a usage
// error (2) rather than taken as a file name. 0 when none is.
inline int refuse_option_as_value(const CLI::App& app, std::string* error) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_type_size() == 0) continue;  // a flag takes no value
    for (const std::string& value : option->results()) {
      if (value.size() < 2 || value[0] != '-') continue;
      if (app.get_option_no_throw(value) == nullptr) continue;
      *error = option->get_name() + " needs a value, found the option " +
               value + " in its place";
      return 2;
    }
  }
  for (const CLI::App* sub : app.get_subcommands()) {
    if (const int status = refuse_option_as_value(*sub, error)) return status;
  }
  return 0;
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
  return refuse_option_as_value(app, error);
}

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_COMMAND_LINE_H_
