// smplot's labels: the units of each quantity and of its Fourier
// amplitude, the titles, and what an answer script asks for.
#include <gtest/gtest.h>

#include <string>

#include "report/answer_script.h"
#include "plot/plots.h"
#include "plot/quantity.h"

namespace smproc::tools {
namespace {

// Each case runs quantity_unit and then fourier_unit on its result, so the two are checked as a
// chain. A gal record's velocity is cm/s, and the Fourier amplitude multiplies by seconds, so s/s
// cancels to cm; displacement cm gains ·s. A superscript ² in the record unit is kept in the
// returned unit. When quantity_unit returns an empty string, because the unit is g or no quantity
// is given, fourier_unit also returns an empty string.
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
    EXPECT_EQ(fourier_unit(unit), c.fourier) << c.record_unit;
  }
  // parse_quantity accepts a capitalised full name and the short form "dis". An unknown word gives
  // nullopt rather than a default quantity.
  EXPECT_EQ(parse_quantity("Velocity"), Quantity::kVelocity);
  EXPECT_EQ(parse_quantity("dis"), Quantity::kDisplacement);
  EXPECT_EQ(parse_quantity("speed"), std::nullopt);
  // The quantity is read from the file's name, whatever its case and whatever follows it
  // ("ACC_win.csv"). A name that gives no quantity returns nullopt.
  EXPECT_EQ(quantity_from_file_name("vel.csv"), Quantity::kVelocity);
  EXPECT_EQ(quantity_from_file_name("ACC_win.csv"), Quantity::kAcceleration);
  EXPECT_EQ(quantity_from_file_name("out.csv"), std::nullopt);
}

// With only a source, the title is "<kind>: <source>" and the subtitle is empty; nothing else is
// described.
TEST(PlotTitlesTest, TitleFromTheRecordSubtitleFromWhatWasDone) {
  PlotOptions options;
  options.source = "amp3.csv";
  PlotTitles t = make_titles(options, "Fourier amplitude spectra");
  EXPECT_EQ(t.title, "Fourier amplitude spectra: amp3.csv");
  EXPECT_EQ(t.subtitle, "");

  // After a header is parsed, the title comes from the station and origin lines. The subtitle
  // joins the kind with its quantity, the corners as fL1–fL2 to fH1–fH2, and the source with " ·
  // ". values_unit derives cm/s from the header's gal and the velocity quantity.
  options.record = parse_record_header("Station AOM006 NS acceleration (gal)",
                                       "Origin 2018/01/24 19:51:00 JST M6.2");
  options.quantity = Quantity::kVelocity;
  options.corners = Corners{0.1, 0.2, 20, 25};
  t = make_titles(options, "Fourier amplitude spectra");
  EXPECT_EQ(t.title, "AOM006, origin 2018/01/24 19:51:00 JST M6.2");
  EXPECT_EQ(t.subtitle,
            "Fourier amplitude spectra of velocity · band-pass 0.1–0.2 to "
            "20–25 Hz · amp3.csv");
  EXPECT_EQ(values_unit(options), "cm/s");

  // An explicit title and unit override the derived ones. With t0 set and the corners cleared, the
  // band-pass part gives way to "window from 10 s".
  options.title = "My title";
  options.unit = "in/s";
  options.t0 = 10;
  options.corners.reset();
  t = make_titles(options, "Waveforms");
  EXPECT_EQ(t.title, "My title");
  EXPECT_EQ(t.subtitle, "Waveforms of velocity · window from 10 s · amp3.csv");
  EXPECT_EQ(values_unit(options), "in/s");
}

// The good scripts differ in layout: corners split over two lines with a comma and a leading
// space, blank lines, a window start of 10, and no corners at all. Each must still give a
// Processing with the expected fields.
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
    // Each bad script must give nullopt, not a partly filled Processing. The scripts are: an empty
    // one, one that stops after half the corners, one with a word where a number is expected, and
    // one that stops before all its answers.
    EXPECT_FALSE(read_answer_script(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace smproc::tools
