// Grouping files into records, and folder names made of station labels:
// clean names for labels that are whole station names, the codes' own
// names unchanged.
#include "convert/file_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/record_folders.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

const fs::path kMseed =
    fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants/mseed";

// The files of a station's folder, in name order.
std::vector<std::string> files_of(const std::string& station) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(kMseed / station)) {
    files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// CI.MIKB sends one accelerometer's motion at 40 Hz (BN?) and 200 Hz
// (HN?): six channels, a record of each stream, each in a folder named
// with it. A station of three channels stays one record, named as before.
TEST(FileGroupsTest, AStationsSeveralStreamsAreARecordEach) {
  const GroupedFiles mikb = group_files(files_of("CI.MIKB"), {});
  ASSERT_EQ(mikb.groups.size(), 2u);
  const char* streams[] = {"BN", "HN"};
  for (std::size_t i = 0; i < 2; ++i) {
    const FileGroup& g = mikb.groups[i];
    EXPECT_EQ(g.error, "");
    EXPECT_EQ(g.station, "CI.MIKB");
    EXPECT_EQ(g.stream, streams[i]);
    ASSERT_EQ(g.files.size(), 3u);
    ASSERT_EQ(g.channels.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(g.channels[k].name.substr(0, 2), streams[i]);
      EXPECT_EQ(g.channels[k].source, g.files[k]);
    }
  }
  const GroupedFiles kogs = group_files(files_of("SL.KOGS"), {});
  ASSERT_EQ(kogs.groups.size(), 1u);
  EXPECT_EQ(kogs.groups[0].stream, "");
  EXPECT_EQ(kogs.groups[0].channels.size(), 3u);

  smproc::testing::ScratchDir scratch;
  FolderRequest request;
  for (const char* station : {"CI.MIKB", "SL.KOGS"}) {
    for (const std::string& f : files_of(station)) request.inputs.push_back(f);
  }
  request.options.window = WindowRequest{0, 20};
  request.out_dir = scratch.path();
  request.layout = FolderLayout::kFolderPerRecord;
  std::vector<std::string> names;
  convert_into_folders(request, [&](const FolderConversion& c) {
    EXPECT_TRUE(c.written) << c.error;
    names.push_back(c.name);
  });
  EXPECT_EQ(names,
            (std::vector<std::string>{"CI.MIKB.BN", "CI.MIKB.HN", "SL.KOGS"}));
}

TEST(FileGroupsTest, FolderNamesAreCleanAndCodesKeepTheirs) {
  const struct {
    const char* label;
    const char* name;
  } cases[] = {
      // Codes, with their networks and locations, as they are.
      {"CI.CLC", "CI.CLC"},
      {"NGNH35.borehole", "NGNH35.borehole"},
      {"AK.BMR.--", "AK.BMR.--"},
      {"5520_01", "5520_01"},
      {"AOM001", "AOM001"},
      // Whole names: a run of spaces and punctuation is one '_'.
      {"San Francisco, 1295 Shafter, F", "San_Francisco_1295_Shafter_F"},
      {"Pomona - Orange Grove & Fairplex", "Pomona_Orange_Grove_Fairplex"},
      {"CA:Alhambra;LACPW, 12th Fl", "CA_Alhambra_LACPW_12th_Fl"},
      {"K\u00fcTAHYA GEDIZ", "K_TAHYA_GEDIZ"},
      {"a__b", "a_b"},
      // None at either end.
      {" (Del Valle Dam, crest) ", "Del_Valle_Dam_crest"},
      {"_x_", "x"},
      // Nothing left to name it.
      {"", "record"},
      {", ;", "record"},
      {"..", "record"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(folder_name(k.label), k.name) << '"' << k.label << '"';
  }
}

}  // namespace
}  // namespace smproc::tools
