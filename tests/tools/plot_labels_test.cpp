// smplot's labels: what the record files' headers say, the units of each
// quantity and of its Fourier amplitude, the titles, and what an answer
// script asks for.
#include <gtest/gtest.h>

#include <string>

#include "metrics/record_header.h"
#include "plot/answer_script.h"
#include "plot/plots.h"
#include "plot/quantity.h"
#include "support/process.h"

namespace smproc::tools {
namespace {

// Each case holds two header lines and the fields expected from them, with empty strings or no
// quantity where nothing is stated. The origin keyword may be in any case and on either line. An
// origin runs up to a comma or a magnitude, with runs of spaces collapsed. "To be determined"
// yields no origin.
TEST(RecordHeaderTest, FindsEachItemWhereverTheLinesPutIt) {
  const struct {
    const char* line1;
    const char* line2;
    RecordInfo want;
  } cases[] = {
      // As smconvert writes them.
      {"Station AOM006 NS component acceleration (gal) from "
       "AOM0061801241951.NS (K-NET)",
       "Origin 2018/01/24 19:51:00 JST M6.2, record start 2018/01/24 "
       "19:51:40 JST, 100Hz, 11400 samples, scale 7845(gal)/8223790",
       {"AOM006", "NS", Quantity::kAcceleration, "gal",
        "2018/01/24 19:51:00 JST", "M6.2"}},
      // The example record's older layout: origin in lower case, no zone.
      {"Station AOM006 EW component acceleration (gal) source: somewhere",
       "dt=0.01 s npts=11400 file AOM0061801241951.EW scale "
       "7845(gal)/8223790 origin 2018/01/24 19:51:00 M6.2",
       {"AOM006", "EW", Quantity::kAcceleration, "gal", "2018/01/24 19:51:00",
        "M6.2"}},
      // Another writer's order and words.
      {"UD velocity (cm/s) recorded at station KMM011, Mw7.0",
       "origin: 2016-04-16 01:25:05 UTC",
       {"KMM011", "UD", Quantity::kVelocity, "cm/s", "2016-04-16 01:25:05 UTC",
        "Mw7.0"}},
      {"ORIGIN 2016-04-16 01:25:05 UTC",
       "",
       {"", "", std::nullopt, "", "2016-04-16 01:25:05 UTC", ""}},
      // Dates written otherwise, up to the end of their item; an origin
      // not known.
      {"Station NZ.WTMC NS component acceleration (gal) from x.V1A",
       "Origin 2016 November 13         11:02:56 UT, record start not stated",
       {"NZ.WTMC", "NS", Quantity::kAcceleration, "gal",
        "2016 November 13 11:02:56 UT", ""}},
      {"Station CE.23837 EW component acceleration (gal)",
       "Origin To be determined, record start 8/29/2018",
       {"CE.23837", "EW", Quantity::kAcceleration, "gal", "", ""}},
      {"",
       "Origin 2020 5 1 12:00 M5.1",
       {"", "", std::nullopt, "", "2020 5 1 12:00", "M5.1"}},
      // Free text that says none of it.
      {"NIED record", "converted by hand", {}},
      {"", "", {}},
  };
  // Fields are compared one by one, so a failure names the field and the header line that caused
  // it.
  for (const auto& c : cases) {
    const RecordInfo got = parse_record_header(c.line1, c.line2);
    EXPECT_EQ(got.station, c.want.station) << c.line1;
    EXPECT_EQ(got.component, c.want.component) << c.line1;
    EXPECT_EQ(got.quantity, c.want.quantity) << c.line1;
    EXPECT_EQ(got.unit, c.want.unit) << c.line1;
    EXPECT_EQ(got.origin, c.want.origin) << c.line1 << " / " << c.line2;
    EXPECT_EQ(got.magnitude, c.want.magnitude) << c.line1;
  }
}

TEST(RecordHeaderTest, ReadsTheFolderTakingEachItemFromTheFirstFileThatSaysIt) {
  using smproc::testing::ScratchDir;
  using smproc::testing::write_file;
  ScratchDir dir;
  // An empty folder gives an empty event line rather than a failure.
  EXPECT_EQ(read_record_info(dir.path()).event_line(), "");
  // NS names no origin; EW does.
  write_file(dir.path() / "qm_velardNS",
             "Station AOM006 NS component acceleration (gal)\nno origin "
             "here\n 1 2 3 4 5\n");
  // This file's station and unit differ from NS's, and the expected result keeps NS's. So NS is
  // read before EW even though its name sorts after it.
  write_file(dir.path() / "qm_velardEW",
             "Station XXX EW component acceleration (m/s2)\nOrigin 2018/01/24 "
             "19:51:00 JST M6.2\n 1 2 3 4 5\n");
  const RecordInfo info = read_record_info(dir.path());
  EXPECT_EQ(info.station, "AOM006");
  EXPECT_EQ(info.unit, "gal");
  // Each file names a different component, and the folder's result names none.
  EXPECT_EQ(info.component, "");
  // The event line joins the station to the origin and the magnitude.
  EXPECT_EQ(info.event_line(), "AOM006, origin 2018/01/24 19:51:00 JST M6.2");
}

// Integrating gal gives cm/s and then cm, and m/s2 gives m/s and then m. The Fourier unit
// multiplies by seconds, so cm/s becomes cm. A record in g, or no known quantity, gives empty
// units.
TEST(QuantityTest, UnitsOfEachQuantityAndOfItsFourierAmplitude) {
  const struct {
    const char* record_unit;
    std::optional<Quantity> quantity;
    const char* unit;
    const char* fourier;
  } cases[] = {
      {"gal", Quantity::kAcceleration, "gal", "gal·s"},
      {"gal", Quantity::kVelocity, "cm/s", "cm"},
      {"gal", Quantity::kDisplacement, "cm", "cm·s"},
      {"cm/s2", Quantity::kVelocity, "cm/s", "cm"},
      {"m/s2", Quantity::kAcceleration, "m/s2", "m/s"},
      {"m/s²", Quantity::kAcceleration, "m/s²", "m/s"},
      {"m/s2", Quantity::kVelocity, "m/s", "m"},
      {"m/s2", Quantity::kDisplacement, "m", "m·s"},
      // g has no length unit to integrate.
      {"g", Quantity::kVelocity, "", ""},
      {"gal", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    const std::string unit = quantity_unit(c.record_unit, c.quantity);
    EXPECT_EQ(unit, c.unit) << c.record_unit;
    // fourier_unit works on the derived unit, so an empty unit stays empty.
    EXPECT_EQ(fourier_unit(unit), c.fourier) << c.record_unit;
  }
  // Quantity names match regardless of case and may be shortened, as in "dis", but an unrelated
  // word gives no quantity.
  EXPECT_EQ(parse_quantity("Velocity"), Quantity::kVelocity);
  EXPECT_EQ(parse_quantity("dis"), Quantity::kDisplacement);
  EXPECT_EQ(parse_quantity("speed"), std::nullopt);
  // A file name gives its quantity by its leading letters, in either case.
  EXPECT_EQ(quantity_from_file_name("vel.csv"), Quantity::kVelocity);
  EXPECT_EQ(quantity_from_file_name("ACC_win.csv"), Quantity::kAcceleration);
  EXPECT_EQ(quantity_from_file_name("out.csv"), std::nullopt);
}

TEST(PlotTitlesTest, TitleFromTheRecordSubtitleFromWhatWasDone) {
  PlotOptions options;
  options.source = "amp3.csv";
  PlotTitles t = make_titles(options, "Fourier amplitude spectra");
  // Without a record header, the title is the plot kind plus the source, and the subtitle is
  // empty.
  EXPECT_EQ(t.title, "Fourier amplitude spectra: amp3.csv");
  EXPECT_EQ(t.subtitle, "");

  options.record = parse_record_header("Station AOM006 NS acceleration (gal)",
                                       "Origin 2018/01/24 19:51:00 JST M6.2");
  options.quantity = Quantity::kVelocity;
  options.corners = Corners{0.1, 0.2, 20, 25};
  t = make_titles(options, "Fourier amplitude spectra");
  // With a record, the title becomes the record's event line. The subtitle joins the quantity, the
  // band-pass corners and the source with " · ".
  EXPECT_EQ(t.title, "AOM006, origin 2018/01/24 19:51:00 JST M6.2");
  EXPECT_EQ(t.subtitle,
            "Fourier amplitude spectra of velocity · band-pass 0.1–0.2 to "
            "20–25 Hz · amp3.csv");
  // The gal record shown as velocity is in cm/s.
  EXPECT_EQ(values_unit(options), "cm/s");

  // An explicit title and unit override the derived ones. A window start adds "window from 10 s",
  // and dropping the corners removes the band-pass part.
  options.title = "My title";
  options.unit = "in/s";
  options.t0 = 10;
  options.corners.reset();
  t = make_titles(options, "Waveforms");
  EXPECT_EQ(t.title, "My title");
  EXPECT_EQ(t.subtitle, "Waveforms of velocity · window from 10 s · amp3.csv");
  EXPECT_EQ(values_unit(options), "in/s");
}

// Each case gives an answer script and the processing expected from it. Corners may span two lines
// and be separated by a comma, and blank lines are skipped.
TEST(AnswerScriptTest, ReadsTheProcessingTheScriptAsksFor) {
  const struct {
    const char* script;
    std::optional<Corners> corners;
    std::optional<Quantity> quantity;
    double window_start;
    const char* file;
  } cases[] = {
      {"0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n", Corners{0.1, 0.2, 20, 25},
       Quantity::kVelocity, 0, "vel.csv"},
      // Polarity answers, corners over two lines, a window, blank lines.
      {"1\n0\n1\n0\n\n1\n0.05 0.1\n 30, 40\n2\n1\n10\n60\n1\ndis.csv\n",
       Corners{0.05, 0.1, 30, 40}, Quantity::kDisplacement, 10, "dis.csv"},
      {"0\n0\n0\n0\n0\nacc.csv\n", std::nullopt, Quantity::kAcceleration, 0,
       "acc.csv"},
      {"0 7\n0\n3\n0\n0\nd.csv\n", std::nullopt, std::nullopt, 0, "d.csv"},
  };
  for (const auto& c : cases) {
    const std::optional<Processing> p = read_answer_script(c.script);
    ASSERT_TRUE(p.has_value()) << c.script;
    EXPECT_EQ(p->corners, c.corners) << c.script;
    EXPECT_EQ(p->quantity, c.quantity) << c.script;
    EXPECT_EQ(p->window_start, c.window_start) << c.script;
    EXPECT_EQ(p->waveform_file, c.file) << c.script;
  }
  // Ends early, or a word where a number is asked.
  for (const char* bad :
       {"", "0\n1\n0.1 0.2\n", "0\nyes\n0\n0\n0\nx.csv\n", "0\n0\n1\n0\n0\n"}) {
    EXPECT_FALSE(read_answer_script(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace smproc::tools
