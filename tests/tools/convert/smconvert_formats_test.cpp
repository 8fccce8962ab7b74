// smconvert on the networks' files as a user runs it: long records refused
// with the two ways out, then converted both ways and run through smproc to
// the end; malformed files refused naming file and line; many files sorted
// into one folder per station.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/format_samples.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

// Runs the smconvert binary in cwd with args as its arguments, so relative file names and the -o
// folder resolve under the scratch folder. The result carries how it ended, stdout (out) and
// stderr (err).
ChildResult smconvert(std::vector<std::string> args, const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = std::move(args);
  return run_child(SMCONVERT_BINARY, options);
}

// Takes a by value and appends b, so an option list can go in front of a file list: plus({"-o",
// "out"}, files) gives -o, out, then each file in order.
std::vector<std::string> plus(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A folder that does not exist gives an empty set rather than an error, so one check covers a
// refused run that never made the folder and one that left it empty. Only direct entries are
// listed.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// Counts the values after the first two lines, which hold the header. A value is counted where a
// non-space character follows a space or starts the text, so values must be right-aligned in
// space-padded fields. For the header lines h and h followed by the lines "  1  2" and "  3", the
// count is 3.
std::size_t samples_in(const std::string& text) {
  std::size_t n = 0, line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (line >= 2 && text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) {
      ++n;
    }
  }
  return n;
}

// smproc over the folder: spectra only, the whole record.
void expect_smproc_runs_to_the_end(const fs::path& dir) {
  ChildSetup run;
  run.cwd = dir;
  // Answers smproc's prompts one per line, in the order it asks them. These are the same answers
  // smconvert_test gives, so both files take smproc along one path.
  run.stdin_text = "0\n0\n0\n0\n0\nacc.csv\n\n";
  const ChildResult p = run_child(smproc_binary(), run);
  EXPECT_EQ(p.how_ended(), "exit 0") << p.err;
  // The text NT>2**15 would mark a record longer than 2^15 = 32768 samples, which is the limit
  // named in smconvert's refusal below.
  EXPECT_EQ(p.out.find("NT>2**15"), std::string::npos) << p.out;
  EXPECT_TRUE(fs::exists(dir / "amp3.csv"));
  EXPECT_TRUE(fs::exists(dir / "acc.csv"));
}

// At 100 Hz both samples are over smproc's limit (37671 and 39001 samples, against 32768). Each is
// first refused, then converted once with --window and once with --fit, and each result must get
// through smproc.
TEST(SmconvertFormatsTest, LongRecordsAreRefusedThenConvertedByWindowOrFit) {
  const struct {
    const char* folder;
    const char* length;
  } cases[] = {{"afad", "376.71 s long, 37671 samples"},
               {"mseed", "390.01 s long, 39001 samples"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ScratchDir scratch;
    ChildResult r =
        smconvert(plus({"-o", "out"}, files_in(c.folder)), scratch.path());
    // The refusal must give the record's length and both ways out in one message, and write
    // nothing.
    EXPECT_EQ(r.how_ended(), "exit 1");
    EXPECT_NE(r.err.find(std::string("the record is ") + c.length +
                         " at 100 Hz, and smproc takes at most 32768 "
                         "(327.68 s); convert a part of it with --window "
                         "START DURATION (seconds from its first sample) or "
                         "--fit"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(scratch.path() / "out").empty());

    // --window 20 300 keeps 300 s starting 20 s after the first sample. At 100 Hz that is 30000
    // samples, and the last one falls at 20 + 299.99 = 319.99 s, as the header line states.
    r = smconvert(
        plus({"-o", "window", "--window", "20", "300"}, files_in(c.folder)),
        scratch.path());
    ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
    const std::string ns = read_file(scratch.path() / "window/qm_velardNS");
    EXPECT_EQ(samples_in(ns), 30000u);
    EXPECT_NE(ns.find("window 20 s to 319.99 s of the record (--window)"),
              std::string::npos);
    expect_smproc_runs_to_the_end(scratch.path() / "window");

    // --fit keeps as many samples as smproc takes (32768), placed where the Arias intensity is
    // largest. --baseline pre-event 10 subtracts the mean of the first 10 s. Both choices are
    // written into the UD header.
    r = smconvert(plus({"-o", "fit", "--fit", "--baseline", "pre-event", "10"},
                       files_in(c.folder)),
                  scratch.path());
    ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
    const std::string ud = read_file(scratch.path() / "fit/qm_velardUD");
    EXPECT_EQ(samples_in(ud), 32768u);
    EXPECT_NE(ud.find("the most Arias intensity (--fit), baseline: mean of "
                      "the first 10 s removed"),
              std::string::npos)
        << ud.substr(0, 600);
    expect_smproc_runs_to_the_end(scratch.path() / "fit");
  }
}

// Each sample folder is converted with --fit, so longer records are cut to 32768 samples, and with
// --missing-vertical zero, so the two-channel AT2 record gets a zero UD. Shorter records keep
// their whole length at 100 Hz. For example, cosmos_v1 holds 13400 samples at 0.005 s, which
// become 6700.
TEST(SmconvertFormatsTest, EveryFormatConvertsAndRunsThroughSmproc) {
  const struct {
    const char* folder;
    std::size_t samples;  // per component at 100 Hz
  } cases[] = {
      {"peer_at2", 8198},    {"cosmos_v1", 6700}, {"dmg_v1", 6700},
      {"dmg_v2", 30057},     {"afad", 32768},     {"geonet_v1a", 32768},
      {"geonet_v2a", 11599}, {"smc", 3001},       {"esm", 6938},
      {"mseed", 32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ScratchDir scratch;
    const ChildResult r =
        smconvert(plus({"-o", "rec", "--fit", "--missing-vertical", "zero"},
                       files_in(c.folder)),
                  scratch.path());
    ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
    for (const char* comp : {"NS", "EW", "UD"}) {
      EXPECT_EQ(samples_in(read_file(scratch.path() / "rec" /
                                     (std::string("qm_velard") + comp))),
                c.samples)
          << comp;
    }
    expect_smproc_runs_to_the_end(scratch.path() / "rec");
  }
}

// Another name for read_file, used for the samples that are read once and then altered by the
// cases below.
std::string slurp(const fs::path& p) { return read_file(p); }

// Replaces the first `from` in text by `to`.
std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const std::size_t at = text.find(from);
  // A missing `from` fails the test, but the text is still returned unchanged so the remaining
  // cases keep running.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each case writes an altered copy of a real sample under its own name and converts that file
// alone. smconvert must exit 1, print smconvert: followed by the file name, the line where one is
// given and the reason, and write no output.
TEST(SmconvertFormatsTest, MalformedFilesAreRefusedNamingFileAndLine) {
  const std::string at2 =
      slurp(formats_dir() / "peer_at2/RSN8883_14383980_13849090.AT2");
  const std::string esm =
      slurp(formats_dir() / "esm/HL.DLFA..HNE.D.20190728.160908.C.ACC.ASC");
  const std::string v2a =
      slurp(formats_dir() / "geonet_v2a/20180212_211557_WPWS_20.V2A");
  // The cut V2A text ends 2000 bytes before the first Corrected accelerogram found at or after
  // offset 10. Both truncation cases check only the file-name prefix, because the line reached
  // depends on where the cut lands.
  const struct {
    const char* what;
    std::string name;
    std::string text;
    std::string message;
  } cases[] = {
      {"truncated fixed-width data block", "cut.V2A",
       v2a.substr(0, v2a.find("Corrected accelerogram", 10) - 2000),
       "cut.V2A:"},
      {"header says more samples than there are", "more.AT2",
       replaced(at2, "NPTS=  16396", "NPTS=  16400"),
       "more.AT2:3285: expected 16400 samples (NPTS), found 16396 and the "
       "end of the file"},
      {"a truncated one-value-per-line block", "cut.ASC",
       esm.substr(0, esm.size() - 1000), "cut.ASC:"},
      {"a sample count beyond any integer", "huge.AT2",
       replaced(at2, "NPTS=  16396", "NPTS=  1e46"),
       "huge.AT2:4: expected \"NPTS= n, DT= seconds SEC\", found \"NPTS=  "
       "1e46, DT=   0.005 SEC"},
      {"an absurd sampling interval", "slow.AT2",
       replaced(at2, "DT=   0.005", "DT=   1e300"),
       "slow.AT2: expected a sampling interval from 1e-05 to 1 s, found "
       "1e+300 s"},
      {"wrong unit line", "velocity.AT2",
       replaced(at2, "ACCELERATION TIME SERIES IN UNITS OF G",
                "VELOCITY TIME SERIES IN UNITS OF CM/S"),
       "velocity.AT2:3: expected \"ACCELERATION TIME SERIES IN UNITS OF G\" "
       "(or another acceleration unit), found \"VELOCITY TIME SERIES IN "
       "UNITS OF CM/S\""},
      {"unit this program does not know", "unit.ASC",
       replaced(esm, "UNITS: cm/s^2", "UNITS: furlongs"),
       "unit.ASC:33: expected \"UNITS: an acceleration unit such as "
       "cm/s^2\", found \"furlongs\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    write_file(scratch.path() / c.name, c.text);
    const ChildResult r = smconvert(
        {"-o", "out", "--missing-vertical", "zero", c.name}, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1");
    EXPECT_NE(r.err.find("smconvert: " + c.message), std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(scratch.path() / "out").empty());
  }
  // The truncated blocks say which sample they expected where.
  ScratchDir scratch;
  // Converting the cut ESM file again checks the count message. 13876 is the sample's NDATA, and
  // the count found is left open because it depends on the cut.
  write_file(scratch.path() / "cut.ASC", esm.substr(0, esm.size() - 1000));
  ChildResult r = smconvert({"cut.ASC"}, scratch.path());
  EXPECT_NE(r.err.find("expected 13876 samples (NDATA), found "),
            std::string::npos)
      << r.err;
  // miniSEED without its StationXML.
  const std::vector<std::string> mseed = files_in("mseed");
  // Passes the first three files of the mseed folder, taken to be the three channels, without the
  // StationXML. The refusal must name the channel and the start time it found no StationXML for.
  r = smconvert({mseed[0], mseed[1], mseed[2]}, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("CI.CLC..HNE.mseed: record 1: expected the StationXML "
                       "of CI.CLC..HNE at 2019-07-06T03:19:23.038300 among the "
                       "files (such as CI.CLC.xml)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "qm_velardNS"));
}

TEST(SmconvertFormatsTest, ManyFilesGoToOneFolderPerStation) {
  ScratchDir scratch;
  std::vector<std::string> files = files_in("esm");
  for (const char* f : {"geonet_v2a", "smc", "peer_at2"}) {
    files = plus(files, files_in(f));
  }
  // Three stations have all three channels. The AT2 record has two channels and no
  // --missing-vertical, so it is refused and the run exits 1, yet the other three folders are
  // still written. The smc station San Francisco, 1295 Shafter, F becomes the folder
  // San_Francisco_1295_Shafter_F: spaces become underscores and commas are dropped.
  const ChildResult r = smconvert(plus({"-o", "event"}, files), scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");  // the AT2 record has no vertical
  EXPECT_EQ(names_in(scratch.path() / "event"),
            (std::set<std::string>{"HL.DLFA", "NZ.WPWS",
                                   "San_Francisco_1295_Shafter_F"}));
  for (const char* station :
       {"HL.DLFA", "NZ.WPWS", "San_Francisco_1295_Shafter_F"}) {
    EXPECT_EQ(
        names_in(scratch.path() / "event" / station),
        (std::set<std::string>{"qm_velardNS", "qm_velardEW", "qm_velardUD",
                               "record.json", "full_rate.f64"}));
    EXPECT_NE(r.out.find(std::string("-> event/") + station), std::string::npos)
        << r.out;
  }
  // The refused record is named by its station, and the reason follows in parentheses.
  EXPECT_NE(r.err.find("smconvert: Anaheim - Lakeview & Riverdale: refused ("),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("only two horizontal channels"), std::string::npos);
  // GeoNet's horizontals point S16W and S74E: kept, and said so.
  const std::string ns =
      read_file(scratch.path() / "event/NZ.WPWS/qm_velardNS");
  EXPECT_NE(ns.find("from channel S16W at azimuth 196 deg, not north: not "
                    "rotated"),
            std::string::npos)
      << ns.substr(0, 400);
  // The vertical-less record converts with a zero UD when asked to.
  const ChildResult z = smconvert(
      plus({"-o", "at2", "--missing-vertical", "zero"}, files_in("peer_at2")),
      scratch.path());
  ASSERT_EQ(z.how_ended(), "exit 0") << z.err;
  const std::string ud = read_file(scratch.path() / "at2/qm_velardUD");
  EXPECT_NE(ud.find("no vertical channel: zeros (--missing-vertical zero)"),
            std::string::npos);
  // Skips the two header lines and takes the first 20 characters of the first data line, which is
  // the value 0 right-aligned in a 20-character field.
  EXPECT_EQ(ud.substr(ud.find('\n', ud.find('\n') + 1) + 1, 20),
            "                   0");
  // The description keeps the source's own rate (NPTS=16396, DT=0.005 SEC)
  // although the record files were resampled to 100 Hz.
  const nlohmann::json d =
      nlohmann::json::parse(read_file(scratch.path() / "at2/record.json"));
  // DT = 0.005 s gives 1 / 0.005 = 200 Hz. full_rate keeps that rate, while the record files are
  // at 100 Hz.
  EXPECT_EQ(d["components"][0]["original_rate_hz"], 200.0);
  EXPECT_EQ(d["components"][0]["original_samples"], 16396);
  EXPECT_EQ(d["full_rate"]["rate_hz"], 200.0);
  EXPECT_EQ(d["record_files"]["rate_hz"], 100.0);
  expect_smproc_runs_to_the_end(scratch.path() / "at2");
}

}  // namespace
}  // namespace smproc::testing
