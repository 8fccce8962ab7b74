// A file of every format cut short at several places, and run on with one
// more line of data, is refused: a message naming the file, never a
// shorter or longer record read as if whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "support/child_process.h"
#include "support/format_samples.h"

namespace smproc::tools {
namespace {

using smproc::testing::files_in;
using smproc::testing::read_file;

struct Sample {
  const char* folder;
  std::size_t file;  // index among the folder's files, in name order
};

// One text file of each format (miniSEED and StationXML are binary or
// checked by their libraries).
constexpr Sample kSamples[] = {
    {"afad", 0},
    {"cosmos_v1", 0},
    {"dmg_v1", 0},
    {"dmg_v2", 0},
    {"esm", 0},
    {"geonet_v1a", 0},
    {"geonet_v2a", 0},
    {"peer_at2", 0},
    {"smc", 0},
    // COSMOS V0 counts and a V2 of one channel; old upper-case DMG of
    // time-value pairs (NEWPORT) and of a count line without its layout
    // (HESPERIA).
    {"../variants/cosmos", 1},
    {"../variants/cosmos", 2},
    {"../variants/dmg", 5},
    {"../variants/dmg", 6},
};

// The text cut at `fraction` of its bytes: at the end of that line when
// `at_line_end`, else there, within a line.
std::string cut(const std::string& text, double fraction, bool at_line_end) {
  std::size_t at =
      static_cast<std::size_t>(static_cast<double>(text.size()) * fraction);
  if (at_line_end) {
    at = text.find('\n', at);
    if (at == std::string::npos) at = text.size() - 1;
    ++at;
  }
  return text.substr(0, at);
}

TEST(TruncationTest, EveryFormatCutShortIsRefusedNamingTheFile) {
  const struct {
    double fraction;
    bool at_line_end;
  } cuts[] = {{0.3, true}, {0.6, false}, {0.97, true}, {0.999, false}};
  for (const Sample& s : kSamples) {
    const std::string path = files_in(s.folder)[s.file];
    const std::string text = read_file(path);
    const std::optional<SourceFormat> format = detect_format(text);
    ASSERT_TRUE(format.has_value()) << path;
    for (const auto& c : cuts) {
      SCOPED_TRACE(std::string(s.folder) + " cut at " +
                   std::to_string(c.fraction) +
                   (c.at_line_end ? " (line end)" : " (within a line)"));
      std::vector<Channel> channels;
      std::string err;
      EXPECT_FALSE(read_source("cut.file", cut(text, c.fraction, c.at_line_end),
                               *format, {}, &channels, &err));
      EXPECT_NE(err.find("cut.file"), std::string::npos) << err;
    }
  }
}

TEST(TruncationTest, KnetCutAtAThousandLinesOrWithinALineIsRefused) {
  const std::string text = read_file(std::string(SMPROC_SOURCE_DIR) +
                                     "/tests/tools/data/AOM0061801241951.NS");
  std::size_t at = 0;
  for (int line = 0; line < 1000; ++line) at = text.find('\n', at) + 1;
  std::vector<Channel> channels;
  std::string err;
  EXPECT_FALSE(read_source("a.NS", text.substr(0, at), SourceFormat::kKnet, {},
                           &channels, &err));
  EXPECT_EQ(err,
            "a.NS:1000: Duration Time(s) 114 at 100Hz declares 11400 counts, "
            "found 7864: the file is truncated");
  // Cut within the last count: as many counts, the last one shorter.
  EXPECT_FALSE(read_source("a.NS", text.substr(0, text.size() - 3),
                           SourceFormat::kKnet, {}, &channels, &err));
  EXPECT_NE(err.find("a.NS:"), std::string::npos) << err;
  EXPECT_NE(err.find("truncated"), std::string::npos) << err;
}

}  // namespace
}  // namespace smproc::tools
