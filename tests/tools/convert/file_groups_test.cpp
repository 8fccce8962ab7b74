// Folder names made of station labels: clean names for labels that are
// whole station names, the codes' own names unchanged.
#include "convert/file_groups.h"

#include <gtest/gtest.h>

namespace smproc::tools {
namespace {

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
