// record.json: written and read back whole, read tolerantly, and the
// header lines standing in for it in a folder without one.
#include "common/record_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/child_process.h"

namespace smproc::tools {
namespace {

using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// Fills every kind of item: a station name with a double quote and a two-byte UTF-8 character,
// both of which the text must escape and read back; optional numbers both present and absent; a
// missing component; and a full_rate block.
RecordDescription full_description() {
  RecordDescription d;
  d.network = "BO";
  d.station = {"NGNH31", "Nagano \"Kita\" \xC3\xA9", "borehole", 36.5, 138.25,
               -120.0};
  d.event = {"2011-06-30T14:45:00Z", 2.4, "Mj", 36.1, 137.9, 4.0};
  d.epicentral_distance_km = 52.5;
  d.record_start_utc = "2011-06-30T14:45:05.250Z";
  ComponentDescription ns;
  ns.component = "NS";
  ns.source_channel = "N-S";
  ns.azimuth_deg = 0;
  ns.source_unit = "counts";
  ns.original_rate_hz = 200;
  ns.original_samples = 24000;
  ns.processing_level = "V1";
  ns.stated_peak_gal = -1.769;
  // UD copies NS, then differs from it: its azimuth is cleared, its dip is set and it is marked
  // missing, so both present and absent optionals are read back.
  ComponentDescription ud = ns;
  ud.component = "UD";
  ud.azimuth_deg.reset();
  ud.dip_deg = -90;
  ud.missing = true;
  // NS is copied twice and the copy in the middle is renamed, giving the order NS, EW, UD.
  d.components = {ns, ns, ud};
  d.components[1].component = "EW";
  d.source_format = "KiK-net";
  d.source_files = {"NGNH311106302345.NS1", "NGNH311106302345.EW1"};
  d.changes = {{"resample", "from 200 Hz"}, {"units", "x 2940/6170270"}};
  d.record_files.samples = 12000;
  d.full_rate = FullRateDescription{};
  d.full_rate->rate_hz = 200;
  d.full_rate->samples = 24000;
  return d;
}

// Compares item by item. The ASSERTs on list sizes stop the test before the loops could index past
// the shorter list.
void expect_same(const RecordDescription& a, const RecordDescription& b) {
  EXPECT_EQ(a.network, b.network);
  EXPECT_EQ(a.station.code, b.station.code);
  EXPECT_EQ(a.station.name, b.station.name);
  EXPECT_EQ(a.station.location, b.station.location);
  EXPECT_EQ(a.station.latitude, b.station.latitude);
  EXPECT_EQ(a.station.elevation_m, b.station.elevation_m);
  EXPECT_EQ(a.event.origin_time_utc, b.event.origin_time_utc);
  EXPECT_EQ(a.event.magnitude, b.event.magnitude);
  EXPECT_EQ(a.event.magnitude_type, b.event.magnitude_type);
  EXPECT_EQ(a.event.depth_km, b.event.depth_km);
  EXPECT_EQ(a.epicentral_distance_km, b.epicentral_distance_km);
  EXPECT_EQ(a.record_start_utc, b.record_start_utc);
  ASSERT_EQ(a.components.size(), b.components.size());
  for (std::size_t k = 0; k < a.components.size(); ++k) {
    const ComponentDescription &x = a.components[k], &y = b.components[k];
    EXPECT_EQ(x.component, y.component);
    EXPECT_EQ(x.source_channel, y.source_channel);
    EXPECT_EQ(x.azimuth_deg, y.azimuth_deg);
    EXPECT_EQ(x.dip_deg, y.dip_deg);
    EXPECT_EQ(x.source_unit, y.source_unit);
    EXPECT_EQ(x.original_rate_hz, y.original_rate_hz);
    EXPECT_EQ(x.original_samples, y.original_samples);
    EXPECT_EQ(x.processing_level, y.processing_level);
    EXPECT_EQ(x.agency_filter, y.agency_filter);
    EXPECT_EQ(x.stated_peak_gal, y.stated_peak_gal);
    EXPECT_EQ(x.missing, y.missing);
  }
  EXPECT_EQ(a.source_format, b.source_format);
  EXPECT_EQ(a.source_files, b.source_files);
  ASSERT_EQ(a.changes.size(), b.changes.size());
  for (std::size_t k = 0; k < a.changes.size(); ++k) {
    EXPECT_EQ(a.changes[k].step, b.changes[k].step);
    EXPECT_EQ(a.changes[k].detail, b.changes[k].detail);
  }
  EXPECT_EQ(a.record_files.samples, b.record_files.samples);
  EXPECT_EQ(a.record_files.quantity, b.record_files.quantity);
  ASSERT_EQ(a.full_rate.has_value(), b.full_rate.has_value());
  if (a.full_rate) {
    EXPECT_EQ(a.full_rate->file, b.full_rate->file);
    EXPECT_EQ(a.full_rate->rate_hz, b.full_rate->rate_hz);
    EXPECT_EQ(a.full_rate->samples, b.full_rate->samples);
    EXPECT_EQ(a.full_rate->layout, b.full_rate->layout);
  }
}

// Text written, parsed and compared, with the schema tag checked in the text. station_label joins
// network, station code and location with dots: "BO.NGNH31.borehole".
TEST(RecordDescriptionTest, WritesAndReadsBackEveryItem) {
  const RecordDescription d = full_description();
  const std::string text = record_description_text(d);
  RecordDescription back;
  std::string err;
  ASSERT_TRUE(parse_record_description(text, &back, &err)) << err;
  expect_same(d, back);
  EXPECT_NE(text.find("\"schema\": \"smproc-record/1\""), std::string::npos);
  EXPECT_EQ(back.station_label(), "BO.NGNH31.borehole");

  // Unknown items are written as null and read back as unknown.
  RecordDescription empty;
  // A default description writes its unknown items as null rather than leaving them out, and reads
  // back as the same unknowns.
  const std::string nulls = record_description_text(empty);
  EXPECT_NE(nulls.find("\"network\": null"), std::string::npos);
  EXPECT_NE(nulls.find("\"full_rate\": null"), std::string::npos);
  ASSERT_TRUE(parse_record_description(nulls, &back, &err)) << err;
  expect_same(empty, back);
}

// Tolerant reading: a latitude spelled as the string "40.5" is not converted but left unknown. The
// element 1 in components is skipped, leaving one component. The unknown key "extra" is ignored.
TEST(RecordDescriptionTest, ReadsMissingAndMistypedKeysAsUnknown) {
  RecordDescription d;
  std::string err;
  ASSERT_TRUE(parse_record_description(
      R"({"station": {"code": "AOM006", "latitude": "40.5"},
          "event": {"magnitude": 6.2}, "components": [1, {"component": "NS"}],
          "extra": [1, 2]})",
      &d, &err))
      << err;
  EXPECT_EQ(d.station.code, "AOM006");
  EXPECT_FALSE(d.station.latitude);
  EXPECT_EQ(d.event.magnitude, 6.2);
  EXPECT_FALSE(d.event.magnitude_type);
  ASSERT_EQ(d.components.size(), 1u);
  EXPECT_EQ(d.components[0].component, "NS");
  EXPECT_FALSE(d.full_rate);

  // Each is refused with a message: empty text, an array or null at the top, text cut short, and
  // another schema.
  for (const char* bad :
       {"", "[1]", "{\"station\": ", "null", R"({"schema": "another/2"})"}) {
    EXPECT_FALSE(parse_record_description(bad, &d, &err)) << bad;
    EXPECT_FALSE(err.empty());
  }
}

// A folder with neither record.json nor header lines still reads successfully, as header lines
// that describe nothing.
TEST(RecordDescriptionTest, AFolderWithoutOneIsDescribedByItsHeaderLines) {
  ScratchDir dir;
  RecordDescription d;
  std::string err;
  ASSERT_TRUE(read_record_description(dir.path(), &d, &err)) << err;
  EXPECT_TRUE(d.from_header_lines);
  EXPECT_EQ(d.station.code, "");

  // The header lines are read this way: "NZ.WTMC" splits at the dot into network and station,
  // 19:51 JST becomes 10:51 UTC (JST is UTC+9), "Mw6.2" splits into type and magnitude, and the
  // unit comes from "(gal)".
  write_file(dir.path() / "qm_velardNS",
             "Station NZ.WTMC NS component acceleration (gal) from x\n"
             "Origin 2018/01/24 19:51:00 JST Mw6.2, 100Hz\n 1 2 3 4 5\n");
  ASSERT_TRUE(read_record_description(dir.path(), &d, &err)) << err;
  EXPECT_TRUE(d.from_header_lines);
  EXPECT_EQ(d.network, "NZ");
  EXPECT_EQ(d.station.code, "WTMC");
  EXPECT_EQ(d.event.origin_time_utc, "2018-01-24T10:51:00Z");
  EXPECT_EQ(d.event.magnitude, 6.2);
  EXPECT_EQ(d.event.magnitude_type, "Mw");
  EXPECT_EQ(d.record_files.unit, "gal");

  // record.json, when there, is what counts; a broken one is an error
  // naming it.
  write_file(dir.path() / "record.json",
             record_description_text(full_description()));
  // With record.json present, it wins over the header lines still in the folder.
  ASSERT_TRUE(read_record_description(dir.path(), &d, &err)) << err;
  EXPECT_FALSE(d.from_header_lines);
  EXPECT_EQ(d.station.code, "NGNH31");
  // A broken record.json fails the read instead of falling back to the header lines.
  write_file(dir.path() / "record.json", "{\"station\": ");
  EXPECT_FALSE(read_record_description(dir.path(), &d, &err));
  EXPECT_NE(err.find("record.json"), std::string::npos) << err;
}

TEST(RecordDescriptionTest, EpicentralDistanceOnTheSphere) {
  // A quarter of a great circle, and one degree of latitude: the sphere's
  // own arcs, 6371 km x angle.
  EXPECT_NEAR(epicentral_distance_km(0, 0, 0, 90),
              6371.0 * std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(epicentral_distance_km(35, 139, 36, 139),
              6371.0 * std::numbers::pi / 180, 1e-9);
  EXPECT_NEAR(
      epicentral_distance_km(10, 179.5, 10, -179.5),
      6371.0 * std::numbers::pi / 180 * std::cos(10 * std::numbers::pi / 180),
      0.01);
  EXPECT_EQ(epicentral_distance_km(40.5, 141.3, 40.5, 141.3), 0);
}

}  // namespace
}  // namespace smproc::tools
