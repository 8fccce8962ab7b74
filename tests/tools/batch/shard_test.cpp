// A batch in parts: the parts of a folder list are disjoint, cover it, and
// do not depend on the order the folders were given in; the flatfiles of
// the parts join into the flatfile of the whole batch.
#include "batch/shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/flatfile_join.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

TEST(ShardTest, ReadsKOfN) {
  const struct {
    const char* text;
    bool good;
    int index, count;
  } cases[] = {
      {"1/1", true, 1, 1},     {"2/3", true, 2, 3},   {"3/3", true, 3, 3},
      {"10/12", true, 10, 12}, {"0/3", false, 0, 0},  {"4/3", false, 0, 0},
      {"1/0", false, 0, 0},    {"-1/3", false, 0, 0}, {"+1/3", false, 0, 0},
      {"1/3x", false, 0, 0},   {"13", false, 0, 0},   {"/3", false, 0, 0},
      {"1/", false, 0, 0},     {"", false, 0, 0}};
  for (const auto& c : cases) {
    const auto s = parse_shard(c.text);
    ASSERT_EQ(s.has_value(), c.good) << c.text;
    if (!s) continue;
    EXPECT_EQ(s->index, c.index) << c.text;
    EXPECT_EQ(s->count, c.count) << c.text;
  }
}

TEST(ShardTest, PartsAreDisjointCoverTheListAndIgnoreItsOrder) {
  const std::vector<std::string> folders = {"f", "a", "data/c", "b",
                                            "e", "d", "g"};
  std::vector<std::string> reversed(folders.rbegin(), folders.rend());
  for (int n : {1, 2, 3, 7, 9}) {
    std::vector<std::string> all;
    for (int k = 1; k <= n; ++k) {
      const auto part = shard_folders(folders, {k, n});
      EXPECT_EQ(part, shard_folders(reversed, {k, n})) << k << "/" << n;
      EXPECT_TRUE(std::is_sorted(part.begin(), part.end()));
      all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    std::vector<std::string> want = folders;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(all, want) << n << " parts";
  }
  // Sorted: a b d data/c e f g; part 2 of 3 takes the 2nd and 5th.
  EXPECT_EQ(shard_folders(folders, {2, 3}),
            (std::vector<std::string>{"b", "e"}));
}

// Files of records are dealt out a record at a time: the three files of a
// K-NET, an ESM, an SMC and a miniSEED record each stay in one part, beside
// the folders, and so do the six of a station's two streams (a record
// each, named apart only when both are at hand); the StationXML goes with
// every part.
TEST(ShardTest, ARecordsFilesStayTogetherInOnePart) {
  const std::string data =
      std::string(SMPROC_SOURCE_DIR) + "/tests/tools/data/";
  const std::vector<std::vector<std::string>> records = {
      {data + "AOM0061801241951.EW", data + "AOM0061801241951.NS",
       data + "AOM0061801241951.UD"},
      {data + "formats/esm/HL.DLFA..HNE.D.20190728.160908.C.ACC.ASC",
       data + "formats/esm/HL.DLFA..HNN.D.20190728.160908.C.ACC.ASC",
       data + "formats/esm/HL.DLFA..HNZ.D.20190728.160908.C.ACC.ASC"},
      {data + "formats/smc/0111a.smc", data + "formats/smc/0111b.smc",
       data + "formats/smc/0111c.smc"},
      {data + "formats/mseed/CI.CLC..HNE.mseed",
       data + "formats/mseed/CI.CLC..HNN.mseed",
       data + "formats/mseed/CI.CLC..HNZ.mseed"},
      {data + "variants/mseed/CI.MIKB/CI.MIKB..BNE.mseed",
       data + "variants/mseed/CI.MIKB/CI.MIKB..BNN.mseed",
       data + "variants/mseed/CI.MIKB/CI.MIKB..BNZ.mseed",
       data + "variants/mseed/CI.MIKB/CI.MIKB..HNE.mseed",
       data + "variants/mseed/CI.MIKB/CI.MIKB..HNN.mseed",
       data + "variants/mseed/CI.MIKB/CI.MIKB..HNZ.mseed"}};
  const std::string xml = data + "formats/mseed/CI.CLC.xml";
  const std::string mikb_xml = data + "variants/mseed/CI.MIKB/CI.MIKB.xml";
  // Interleaved, as a shell glob over several folders might give them.
  std::vector<std::string> arguments = {"folder_b", xml, "folder_a", mikb_xml};
  for (std::size_t i = 0; i < 6; ++i) {
    for (const auto& r : records) {
      if (i < r.size()) arguments.push_back(r[i]);
    }
  }
  const auto is_xml = [&](const std::string& a) {
    return a == xml || a == mikb_xml;
  };
  for (int n : {2, 3, 4}) {
    std::vector<std::string> all;
    for (int k = 1; k <= n; ++k) {
      const auto part = shard_arguments(arguments, {k, n});
      for (const auto& r : records) {
        const auto held = std::count_if(r.begin(), r.end(), [&](auto& f) {
          return std::find(part.begin(), part.end(), f) != part.end();
        });
        EXPECT_TRUE(held == 0 || held == static_cast<long>(r.size()))
            << r[0] << " in " << k << "/" << n;
      }
      EXPECT_NE(std::find(part.begin(), part.end(), xml), part.end());
      EXPECT_NE(std::find(part.begin(), part.end(), mikb_xml), part.end());
      for (const std::string& a : part) {
        if (!is_xml(a)) all.push_back(a);
      }
    }
    std::sort(all.begin(), all.end());
    std::vector<std::string> want;
    for (const std::string& a : arguments) {
      if (!is_xml(a)) want.push_back(a);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(all, want) << n << " parts";
  }
  // Seven items in name order (the two folders after the records' paths,
  // which start with '/'): part 1 of 2 takes the 1st (K-NET), 3rd (CI.CLC),
  // 5th (CI.MIKB's six files) and 7th (folder_b), and both StationXMLs.
  const auto first = shard_arguments(arguments, {1, 2});
  EXPECT_EQ(first.size(), 3u + 3 + 6 + 1 + 2) << first.size();
}

TEST(FlatfileJoinTest, JoinsRowsInNameOrderAndRefusesWhatDoesNotFit) {
  ScratchDir dir;
  const fs::path d = dir.path();
  write_file(d / "p1.csv", "Record,PGA\nb,2\n\"x,\ny\",5\n");
  write_file(d / "p2.csv", "Record,PGA\r\na,1\r\n");
  write_file(d / "p3.csv", "Record,PGA\n");
  write_file(d / "other.csv", "Record,PGV\nc,3\n");
  write_file(d / "twice.csv", "Record,PGA\nb,9\n");
  std::string err;
  ASSERT_TRUE(join_flatfiles({d / "p1.csv", d / "p2.csv", d / "p3.csv"},
                             d / "all.csv", &err))
      << err;
  EXPECT_EQ(read_file(d / "all.csv"), "Record,PGA\na,1\nb,2\n\"x,\ny\",5\n");

  const struct {
    std::vector<std::string> parts;
    std::string message;
  } refused[] = {
      {{"p1.csv", "other.csv"},
       "other.csv: its header line differs from that of "},
      {{"p1.csv", "twice.csv"}, "twice.csv: b is also in "},
      {{"p1.csv", "missing.csv"}, "missing.csv: cannot read"},
  };
  for (const auto& c : refused) {
    std::vector<fs::path> parts;
    for (const auto& p : c.parts) parts.push_back(d / p);
    write_file(d / "out.csv", "old\n");
    err.clear();
    EXPECT_FALSE(join_flatfiles(parts, d / "out.csv", &err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(read_file(d / "out.csv"), "old\n");
  }
}

// Three parts of a batch of five copies of the bundled K-NET record, each
// with its own flatfile, joined: the flatfile of the whole batch run at
// once, byte for byte.
TEST(ShardTest, ThreePartsJoinIntoTheWholeBatchsFlatfile) {
  const fs::path example = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";
  ScratchDir dir;
  const fs::path d = dir.path();
  const std::vector<std::string> names = {"e", "c", "a", "d", "b"};
  for (const std::string& name : names) {
    fs::create_directory(d / name);
    for (const char* file : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
      fs::copy_file(example / file, d / name / file);
    }
  }
  const std::string answers = (example / "answers/displacement.txt").string();
  auto smbatch = [&](std::vector<std::string> args) {
    ChildSetup o;
    o.cwd = d;
    o.argv = std::move(args);
    return run_child(SMBATCH_BINARY, o);
  };
  std::vector<std::string> whole = {"--answers", answers, "--flatfile",
                                    "whole.csv", "-j",    "2"};
  whole.insert(whole.end(), {"a", "b", "c", "d", "e"});
  const ChildResult all = smbatch(whole);
  ASSERT_EQ(all.exit_status, 0) << all.out << all.err;

  for (int k = 1; k <= 3; ++k) {
    std::vector<std::string> part = {
        "--answers",  answers,
        "--shard",    std::to_string(k) + "/3",
        "--flatfile", "part" + std::to_string(k) + ".csv"};
    part.insert(part.end(), names.begin(), names.end());
    const ChildResult r = smbatch(part);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  }
  const ChildResult joined = smbatch({"--join-flatfiles", "joined.csv",
                                      "part3.csv", "part1.csv", "part2.csv"});
  ASSERT_EQ(joined.exit_status, 0) << joined.out << joined.err;
  EXPECT_EQ(joined.out, "smbatch: 3 flatfiles joined into joined.csv\n");
  EXPECT_EQ(read_file(d / "joined.csv"), read_file(d / "whole.csv"));
  // Part 1 of 3 ran a and d only.
  const std::string part1 = read_file(d / "part1.csv");
  EXPECT_EQ(std::count(part1.begin(), part1.end(), '\n'), 3);
}

}  // namespace
}  // namespace smproc::tools
