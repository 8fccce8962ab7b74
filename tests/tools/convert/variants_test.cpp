// The readers of the formats smconvert has long read, on real variants of
// them (other producers, years and header versions): every component's
// count, interval and the peak of its data in gal as checks.csv states
// them, read from the files independently of the readers (PROVENANCE.md).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "convert/station_xml.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

fs::path variants_dir() {
  return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants";
}

// One row of checks.csv.
struct Check {
  std::string folder, file, component, dt, unit;
  std::size_t npts = 0;
  double peak_gal = 0;
};

// Splits one CSV line; fields in double quotes may hold commas.
std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::vector<Check> read_checks() {
  std::istringstream in(
      smproc::testing::read_file(variants_dir() / "checks.csv"));
  std::string line;
  std::getline(in, line);  // the column names
  std::vector<Check> checks;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = csv_fields(line);
    if (f.size() < 8) continue;
    checks.push_back({f[0], f[1], f[2], f[4], f[5],
                      static_cast<std::size_t>(std::stoul(f[3])),
                      std::stod(f[7])});
  }
  return checks;
}

// The StationXML documents of a record set's folder.
std::vector<StationXml> metadata_of(const fs::path& folder) {
  std::vector<StationXml> docs;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".xml") continue;
    StationXml doc;
    std::string err;
    if (parse_station_xml(e.path().string(),
                          smproc::testing::read_file(e.path()), &doc, &err)) {
      docs.push_back(std::move(doc));
    }
  }
  return docs;
}

// Raw counts (K-NET/KiK-net, COSMOS V0, miniSEED) are checked, as
// checks.csv states them, less their whole-record mean.
bool mean_removed(const Check& c) { return c.unit.rfind("counts", 0) == 0; }

double peak(const std::vector<double>& x, bool less_mean) {
  double mean = 0;
  if (less_mean) {
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
  }
  double p = 0;
  for (double v : x) {
    if (std::abs(v - mean) > std::abs(p)) p = v - mean;
  }
  return p;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(c));
  return s;
}

TEST(VariantsTest, EveryComponentHasTheCountIntervalAndPeakOfChecksCsv) {
  const std::vector<Check> checks = read_checks();
  ASSERT_FALSE(checks.empty());
  std::map<std::string, std::vector<Channel>> read;  // by file
  for (const Check& c : checks) {
    SCOPED_TRACE(c.folder + "/" + c.file + " " + c.component);
    const fs::path folder = variants_dir() / c.folder;
    const fs::path path = folder / c.file;
    if (!read.count(c.file)) {
      const std::string bytes = smproc::testing::read_file(path);
      const std::optional<SourceFormat> format = detect_format(bytes);
      if (!format) {
        ADD_FAILURE() << "format not told";
        read[c.file] = {};
        continue;
      }
      const std::vector<StationXml> metadata = metadata_of(folder);
      ReadContext context;
      context.metadata = metadata;
      std::vector<Channel> channels;
      std::string err;
      const bool ok =
          read_source(path.string(), bytes, *format, context, &channels, &err);
      EXPECT_TRUE(ok) << err;
      read[c.file] = std::move(channels);
    }
    const std::vector<Channel>& channels = read[c.file];
    // The channel of that name; a file of one channel is that channel.
    const Channel* ch = channels.size() == 1 ? &channels[0] : nullptr;
    for (const Channel& x : channels) {
      if (lower(x.name) == lower(c.component)) ch = &x;
    }
    if (ch == nullptr) {
      ADD_FAILURE() << "no channel " << c.component << " among "
                    << channels.size();
      continue;
    }
    // Time-value pairs at uneven steps come out on an even grid: the
    // pairs read are the count.
    if (c.dt.rfind("uneven", 0) == 0) {
      EXPECT_EQ(ch->original_samples, c.npts);
    } else {
      EXPECT_EQ(ch->gal.size(), c.npts);
      EXPECT_NEAR(ch->interval, std::stod(c.dt), 1e-9);
    }
    EXPECT_NEAR(peak(ch->gal, mean_removed(c)), c.peak_gal,
                1e-4 * std::abs(c.peak_gal) + 1e-6);
  }
}

}  // namespace
}  // namespace smproc::tools
