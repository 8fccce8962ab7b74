// Every real record the repository holds in a network's format (the sample
// of each format in data/formats and the variants of every network in
// data/variants) goes the whole way a user takes it: converted as smconvert
// converts it (the options a set needs; a window, below), then one smbatch over
// all of them runs smproc, measures each record and puts it on one report page.
// The measures are checked against the converted record itself, read here from
// its full-rate copy.
//
// Each file is accounted for: it is in a set that converts, or in a set
// that cannot make a record (refused saying why). A station's file of one
// or two channels makes a record with the missing components written as
// zeros (--missing zero): those are marked missing in the description, and
// the measures and the page show them as missing, not as zeros' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_description.h"
#include "convert/record_folders.h"
#include "plot/svg_document.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;

const fs::path kData = fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data";

// The files of records among a folder's files (not its notes and tables).
bool is_record_file(const fs::path& p) {
  const std::string ext = p.extension().string();
  return fs::is_regular_file(p) && ext != ".md" && ext != ".csv";
}

// The files a set names, relative to kData: a folder stands for the record
// files directly in it.
std::vector<std::string> expand(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    if (!fs::is_directory(kData / p)) {
      files.push_back(p);
      continue;
    }
    std::set<std::string> in_folder;
    for (const auto& e : fs::directory_iterator(kData / p)) {
      if (is_record_file(e.path())) {
        in_folder.insert(p + "/" + e.path().filename().string());
      }
    }
    files.insert(files.end(), in_folder.begin(), in_folder.end());
  }
  return files;
}

// What a set lets smconvert fill with zeros.
enum class Fill {
  kNothing,
  kVertical,  // --missing-vertical zero
  kAny,       // --missing zero
};

// Files converted together, as one smconvert -o call over them would.
struct RecordSet {
  std::vector<std::string> paths;
  std::size_t records = 0;  // record folders written
  std::string unit;         // --unit
  Fill fill = Fill::kNothing;
  std::set<std::string> missing;  // the components written as zeros
};

RecordSet set(std::vector<std::string> paths, std::size_t records,
              std::string unit = "", Fill fill = Fill::kNothing,
              std::set<std::string> missing = {}) {
  return {std::move(paths), records, std::move(unit), fill, std::move(missing)};
}

// One channel or two of a station, the others written as zeros.
RecordSet partial(std::string path, std::set<std::string> missing,
                  std::string unit = "") {
  return set({std::move(path)}, 1, std::move(unit), Fill::kAny,
             std::move(missing));
}

const std::vector<RecordSet>& record_sets() {
  static const std::vector<RecordSet> sets = {
      set({"formats/afad"}, 1),
      set({"formats/cosmos_v1"}, 1),
      set({"formats/dmg_v1"}, 1),
      set({"formats/dmg_v2"}, 1),
      set({"formats/esm"}, 1),
      set({"formats/geonet_v1a"}, 1),
      set({"formats/geonet_v2a"}, 1),
      set({"formats/mseed"}, 1),
      set({"formats/peer_at2"}, 1, "", Fill::kVertical, {"UD"}),
      set({"formats/smc"}, 1),
      set({"variants/bhrc"}, 3),
      set({"variants/cwb"}, 3),
      set({"variants/dmg/CE89146.V1"}, 1),
      set({"variants/dmg/CE89146.V2"}, 1),
      set({"variants/dmg/CICCC.RAW"}, 1),
      set({"variants/dmg/CICLC.v1"}, 1),
      set({"variants/dmg/CIWLT.RAW"}, 1),
      set({"variants/dmg/NEWPORT.RAW"}, 1),
      set({"variants/dmg/ce23583r_HESPERIA.RAW"}, 1),
      set({"variants/geonet"}, 4),
      set({"variants/kiknet/NGNH351106302345"}, 2),  // borehole and surface
      set({"variants/knet/AOM0011801241951", "variants/knet/AOM0051801241951",
           "variants/knet/AOM0081801241951", "variants/knet/CHB0021412312349"},
          4),
      // One accelerometer sent at 40 Hz (BN) and 200 Hz (HN): a record of
      // each stream.
      set({"variants/mseed/CI.MIKB"}, 2),
      set({"variants/mseed/NP.1767"}, 1),
      // Channels that start 0.12 s and 1.24 s apart, cut to their common
      // span.
      set({"variants/mseed/SL.KOGS"}, 1),
      set({"variants/mseed/US.LRAL"}, 1),
      set({"variants/mseed/UU.HRU"}, 1),
      set({"variants/peer_at2/RSN10590"}, 1),
      set({"variants/peer_at2/RSN10591"}, 1),
      set({"variants/renadic", "variants/renadic/angol1002271",
           "variants/renadic/stgopenalolen1002271"},
          6),
      set({"variants/sac/UW.ALCT"}, 1, "m/s^2", Fill::kVertical, {"UD"}),
      set({"variants/unam"}, 3),
      set({"variants/usc/017m30lw.e0"}, 1),
      set({"variants/usc/whittier87_vol1"}, 1),
      // One channel of a station whose other channels are not at hand: a
      // horizontal is NS or EW by its azimuth (45 degrees: NS).
      partial("variants/cosmos/"
              "16371-1605048211R_us1000hyfh_np8040r_NP8040-n.1000hyfh.HNE.01."
              "V1c",
              {"NS", "UD"}),
      partial("variants/cosmos/NP8040-n.1000hyfh.HNE.01.V0c", {"NS", "UD"}),
      partial("variants/cosmos/"
              "us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c",
              {"NS", "EW"}),
      partial("variants/sac/BRIHN1.GS..sac", {"EW", "UD"}, "m/s^2"),
      partial("variants/sac/KIMRENN.UW..sac", {"EW", "UD"}, "m/s^2"),
      partial("variants/smc/891018_1.cra-1.0210a.smc", {"EW", "UD"}),
      partial("variants/smc/891018_1.sma-1.0444a.smc", {"NS", "UD"}),
      partial("variants/usc/017m30bt.s0a", {"EW", "UD"}),
      partial("variants/usc/017m30cc.y0a", {"EW", "UD"}),
      // A horizontal and the vertical of one station, one of them corrected.
      set({"variants/smc/0165a_u.smc", "variants/smc/0165b_a.smc"}, 1, "",
          Fill::kAny, {"NS"}),
  };
  return sets;
}

// The part of each record that goes through: the first 40 s (the whole
// of each file is still read and converted). The runs and measures of some
// fifty whole records take about three times as long; in a sanitizer build
// the cost of each record's measures and page is much the same either way.
constexpr WindowRequest kWindow{0, 40};

// Converts the files as one set would, into `out`.
std::vector<FolderConversion> convert_set(const std::vector<std::string>& files,
                                          const RecordSet& set,
                                          const fs::path& out) {
  FolderRequest request;
  for (const std::string& f : files) {
    request.inputs.push_back((kData / f).string());
  }
  request.unit = set.unit;
  request.options.window = kWindow;
  request.options.mapping.zero_vertical = set.fill == Fill::kVertical;
  request.options.mapping.zero_missing = set.fill == Fill::kAny;
  request.out_dir = out;
  request.layout = FolderLayout::kFolderPerRecord;
  std::vector<FolderConversion> done;
  convert_into_folders(request,
                       [&](const FolderConversion& c) { done.push_back(c); });
  return done;
}

// Every set converted at the same time, each into out/set<i>.
std::vector<std::vector<FolderConversion>> convert_sets(
    const std::vector<RecordSet>& sets, const fs::path& out) {
  std::vector<std::future<std::vector<FolderConversion>>> running;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    running.push_back(std::async(std::launch::async, [&sets, &out, i] {
      return convert_set(expand(sets[i].paths), sets[i],
                         out / ("set" + std::to_string(i)));
    }));
  }
  std::vector<std::vector<FolderConversion>> done;
  for (auto& r : running) done.push_back(r.get());
  return done;
}

TEST(NetworkRecordsEndToEndTest, EveryFileIsInOneSet) {
  std::map<std::string, int> uses;
  for (const RecordSet& s : record_sets()) {
    for (const std::string& f : expand(s.paths)) ++uses[f];
  }
  for (const char* top : {"formats", "variants"}) {
    for (const auto& e : fs::recursive_directory_iterator(kData / top)) {
      if (!is_record_file(e.path())) continue;
      const std::string f = fs::relative(e.path(), kData).string();
      // A StationXML document serves every set of its station.
      const int sets =
          e.path().extension() == ".xml" ? std::min(uses[f], 1) : uses[f];
      EXPECT_EQ(sets, 1) << f;
    }
  }
}

// Without --missing zero a station's one or two channels are refused, and
// the refusal names the option.
TEST(NetworkRecordsEndToEndTest, MissingComponentsAreRefusedWithoutTheOption) {
  ScratchDir scratch;
  std::vector<RecordSet> partial;
  for (const RecordSet& s : record_sets()) {
    if (s.fill != Fill::kAny) continue;
    partial.push_back(s);
    partial.back().fill = Fill::kNothing;
  }
  ASSERT_FALSE(partial.empty());
  const auto converted = convert_sets(partial, scratch.path());
  for (std::size_t i = 0; i < partial.size(); ++i) {
    SCOPED_TRACE(partial[i].paths[0]);
    ASSERT_FALSE(converted[i].empty());
    for (const FolderConversion& c : converted[i]) {
      EXPECT_FALSE(c.written);
      EXPECT_NE(c.error.find("expected two horizontal channels and one "
                             "vertical, found "),
                std::string::npos)
          << c.error;
      EXPECT_TRUE(c.error.ends_with(
          "; --missing zero fills the missing components with zeros"))
          << c.error;
    }
  }
}

// The whole-record mean and the peak about it, as the raw measures take
// them: full_rate.f64 holds NS, EW and UD one after the other.
std::array<double, 3> peaks_about_mean(const std::string& bytes) {
  const std::size_t n = bytes.size() / 8 / 3;
  std::array<double, 3> peaks{};
  for (std::size_t k = 0; k < 3; ++k) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t bits = 0;
      for (int b = 7; b >= 0; --b) {
        bits =
            bits << 8 | static_cast<unsigned char>(bytes[(k * n + i) * 8 + b]);
      }
      x[i] = std::bit_cast<double>(bits);
    }
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(n);
    for (double v : x) {
      if (std::abs(v - mean) > std::abs(peaks[k])) peaks[k] = v - mean;
    }
  }
  return peaks;
}

constexpr std::array<std::string_view, 3> kComponents = {"NS", "EW", "UD"};

// A finite number, the whole field.
std::optional<double> number(const std::string& field) {
  double v = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  if (field.empty() || r.ec != std::errc() ||
      r.ptr != field.data() + field.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, ',')) fields.push_back(f);
  return fields;
}

// The texts of the page's <h2> headings.
std::set<std::string> headings_of(const std::string& page) {
  std::set<std::string> out;
  for (std::size_t at = page.find("<h2>"); at != std::string::npos;
       at = page.find("<h2>", at + 1)) {
    const std::size_t from = at + 4;
    out.insert(page.substr(from, page.find('<', from) - from));
  }
  return out;
}

// metrics.csv of a raw run: one row per component, the measures finite and
// the PGA that of the full-rate copy; a missing component (zeros written in
// its place) has none, nor have the horizontals' combinations without both
// horizontals.
void expect_measures_of(const fs::path& folder,
                        const std::set<std::string>& missing) {
  SCOPED_TRACE(folder.filename().string());
  const std::array<double, 3> peaks =
      peaks_about_mean(read_file(folder / "full_rate.f64"));
  std::stringstream csv(read_file(folder / "metrics.csv"));
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> names = split(line);
  ASSERT_GE(names.size(), 11u);
  ASSERT_EQ(names[1], "PGA(g)");
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_TRUE(std::getline(csv, line)) << k;
    const std::vector<std::string> f = split(line);
    ASSERT_GE(f.size(), 11u) << line;
    EXPECT_EQ(f[0], kComponents[k]);
    if (missing.contains(f[0])) {
      EXPECT_EQ(peaks[k], 0);
      for (std::size_t i = 1; i <= 10; ++i) {
        EXPECT_EQ(f[i], "") << names[i] << ": " << line;
      }
      continue;
    }
    // Seven significant digits in the file.
    const std::optional<double> pga = number(f[1]);
    ASSERT_TRUE(pga) << line;
    EXPECT_NEAR(*pga * 980.665, peaks[k], 1e-6 * std::abs(peaks[k])) << line;
    // PGA time, Arias, D5-75, D5-95, CAV: a component of zeros (a vertical
    // written as zeros) has no durations.
    for (std::size_t i : {2, 7, 8, 9, 10}) {
      const std::optional<double> v = number(f[i]);
      EXPECT_TRUE(v || (peaks[k] == 0 && f[i].empty()))
          << names[i] << ": " << line;
    }
  }
  const bool one_horizontal = missing.contains("NS") || missing.contains("EW");
  for (const char* combined : {"GM", "RotD50", "RotD100"}) {
    ASSERT_TRUE(std::getline(csv, line)) << combined;
    const std::vector<std::string> f = split(line);
    ASSERT_GE(f.size(), 2u) << line;
    EXPECT_EQ(f[0], combined);
    EXPECT_EQ(f[1].empty(), one_horizontal) << line;
  }
}

// The description marks the components written as zeros missing, and says
// so among its changes.
void expect_missing_described(const RecordDescription& d,
                              const std::set<std::string>& missing) {
  ASSERT_EQ(d.components.size(), 3u);
  for (const ComponentDescription& c : d.components) {
    const bool filled = missing.contains(c.component);
    EXPECT_EQ(c.missing, filled) << c.component;
    const std::string step =
        c.component == "UD" ? "zero-vertical" : "zero-horizontal";
    const bool changed =
        std::any_of(d.changes.begin(), d.changes.end(), [&](const auto& ch) {
          return ch.step == step &&
                 (step == "zero-vertical" ||
                  ch.detail.starts_with("no " + c.component + " "));
        });
    EXPECT_EQ(changed, filled) << c.component;
  }
}

// The cells of the page's summary row of the record labelled `label` that
// say "missing": PGA, PGV and D5-95 of each missing component.
std::size_t missing_cells(const std::string& page, const std::string& label) {
  std::string anchor = ">";
  anchor += xml_escape(label);
  anchor += "</a></td>";
  const std::size_t at = page.find(anchor);
  if (at == std::string::npos) return 0;
  const std::string row = page.substr(at, page.find("</tr>", at) - at);
  std::size_t n = 0;
  for (std::size_t p = row.find(">missing</td>"); p != std::string::npos;
       p = row.find(">missing</td>", p + 1)) {
    ++n;
  }
  return n;
}

TEST(NetworkRecordsEndToEndTest, EveryRecordRunsIsMeasuredAndReported) {
  ScratchDir scratch;
  std::vector<fs::path> folders;
  std::map<fs::path, std::set<std::string>> missing;
  const auto converted = convert_sets(record_sets(), scratch.path());
  for (std::size_t i = 0; i < converted.size(); ++i) {
    SCOPED_TRACE(record_sets()[i].paths[0]);
    std::size_t written = 0;
    for (const FolderConversion& c : converted[i]) {
      EXPECT_TRUE(c.written) << c.error;
      if (!c.written) continue;
      ++written;
      folders.push_back(c.folder);
      missing[c.folder] = record_sets()[i].missing;
    }
    EXPECT_EQ(written, record_sets()[i].records);
  }
  // One batch over every record: smproc's run with the acceleration
  // script, the raw measures (whole-record mean removed) and the page.
  ChildSetup batch;
  batch.cwd = scratch.path();
  batch.argv = {"--answers", "acceleration", "--raw",
                "--metrics", "--report",     "report.html"};
  for (const fs::path& f : folders) {
    batch.argv.push_back(fs::relative(f, scratch.path()).string());
  }
  const ChildResult b = run_child(SMBATCH_BINARY, batch);
  ASSERT_EQ(b.how_ended(), "exit 0") << b.out << b.err;
  const std::string n = std::to_string(folders.size());
  EXPECT_NE(b.out.find(n + " folders, " + n + " succeeded"), std::string::npos)
      << b.out;
  const std::string page = read_file(scratch.path() / "report.html");
  const std::set<std::string> headings = headings_of(page);
  for (const fs::path& folder : folders) {
    EXPECT_TRUE(fs::exists(folder / "amp3.csv")) << folder;
    EXPECT_TRUE(fs::exists(folder / "acc.csv")) << folder;
    expect_measures_of(folder, missing[folder]);
    RecordDescription d;
    std::string err;
    ASSERT_TRUE(read_record_description(folder, &d, &err)) << err;
    expect_missing_described(d, missing[folder]);
    const std::string label = fs::relative(folder, scratch.path()).string();
    EXPECT_EQ(missing_cells(page, label), 3 * missing[folder].size()) << label;
    // The page names the record by its folder and its station.
    const std::string heading = label + " — " + xml_escape(d.station_label());
    // Then the origin, when the record states it.
    const auto it = headings.lower_bound(heading);
    EXPECT_TRUE(it != headings.end() && it->starts_with(heading)) << heading;
  }
}

}  // namespace
}  // namespace smproc::tools
