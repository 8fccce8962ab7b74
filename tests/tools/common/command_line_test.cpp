// What every tool's command line shares: -h and --help show the usage,
// --version the toolkit's version, both with status 0 and nothing else
// done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::tools {
namespace {

using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;

// Each tool runs in its own empty scratch folder as its working directory, so a tool that writes
// anything while answering --version or help is caught by the emptiness check after its three
// runs.
TEST(CommandLineTest, EveryToolHasHelpAndVersion) {
  const struct {
    const char* name;
    const char* binary;
  } tools[] = {
      {"smconvert", SMCONVERT_BINARY},
      {"smplot", SMPLOT_BINARY},
      {"smbatch", SMBATCH_BINARY},
      {"smmetrics", SMMETRICS_BINARY},
  };
  for (const auto& tool : tools) {
    ScratchDir dir;
    ChildSetup options;
    options.cwd = dir.path();
    // --version must print exactly the tool's name, one blank, SMPROC_VERSION and a line end, for
    // example "smplot " followed by the version and "\n".
    options.argv = {"--version"};
    ChildResult r = run_child(tool.binary, options);
    EXPECT_EQ(r.how_ended(), "exit 0") << tool.name << r.err;
    EXPECT_EQ(r.out, std::string(tool.name) + " " + SMPROC_VERSION + "\n");
    // Both spellings of help must end with status 0, print usage on standard output that mentions
    // --version, and leave standard error empty.
    for (const char* help : {"-h", "--help"}) {
      options.argv = {help};
      r = run_child(tool.binary, options);
      EXPECT_EQ(r.how_ended(), "exit 0") << tool.name << " " << help << r.err;
      EXPECT_NE(r.out.find("--version"), std::string::npos)
          << tool.name << " " << help;
      EXPECT_EQ(r.err, "") << tool.name << " " << help;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << tool.name;
  }
}

// A forgotten value ("--flatfile --report page.html") is a usage error that
// names both options, and no file named after the option is written.
TEST(CommandLineTest, AnOptionInPlaceOfAValueIsRefused) {
  // Each case gives the arguments and a fragment that standard error must hold; smconvert's and
  // smplot's -o are reported by their long name --output.
  const struct {
    const char* name;
    const char* binary;
    std::vector<std::string> argv;
    const char* said;
  } cases[] = {
      {"smbatch",
       SMBATCH_BINARY,
       {"--flatfile", "--report", "page.html", "d"},
       "--flatfile needs a value, found the option --report"},
      {"smconvert",
       SMCONVERT_BINARY,
       {"-o", "--force", "x.v2"},
       "--output needs a value, found the option --force"},
      {"smmetrics",
       SMMETRICS_BINARY,
       {"--record", "--amp"},
       "--record needs a value, found the option --amp"},
      {"smplot",
       SMPLOT_BINARY,
       {"waveform", "-o", "--same-scale", "v.csv"},
       "--output needs a value, found the option --same-scale"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    ChildSetup options;
    options.cwd = dir.path();
    options.argv = c.argv;
    const ChildResult r = run_child(c.binary, options);
    // Status 2 marks a usage error, kept apart from 0 for success.
    EXPECT_EQ(r.how_ended(), "exit 2") << c.name << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << r.err;
    // Nothing may be written, not even a file named after the value that was skipped, such as
    // "--report" or "page.html".
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.name;
  }
}

}  // namespace
}  // namespace smproc::tools
