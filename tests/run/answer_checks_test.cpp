/*
 * Tests the three answer checks, each of which returns std::nullopt for an answer it accepts and
 * otherwise a refusal line that repeats the answer and states the rule it broke. check_corners
 * accepts finite corners in non-decreasing order and refuses infinite ones under a separate rule.
 * check_window_duration accepts zero and above. check_waveform_file_name refuses the names of the
 * three record files and amp3.csv.
 */
#include "run/answer_checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace smproc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only order is checked, with equality allowed. -0.0 compares equal to 0, and corners above the
// folding frequency pass because no sampling rate enters the check.
TEST(CheckCornersTest, AcceptsCornersInOrderUpToEquality) {
  const BandPassCorners sound[] = {
      {0.1, 0.2, 20, 25},  // the usual trapezoid
      {0, 0.2, 20, 25},    // fL1 = 0
      {-1, 0, 30, 45},     // negative fL1: the zero frequency keeps a share
      {20, 20, 30, 30},    // equal pairs: sharp edges
      {0, 0, 0, 0},        // all equal
      {0.1, 0.2, 60, 70},  // above the folding frequency
      {-0.0, 0, 1, 2},     // negative zero equals zero
      {1e-300, 1e-300, 1e300, 1e300},
  };
  for (const BandPassCorners& c : sound) {
    EXPECT_EQ(check_corners(c), std::nullopt)
        << c.fl1 << " " << c.fl2 << " " << c.fh1 << " " << c.fh2;
  }
}

// Each case breaks one pair. The refusal prints every corner in its shortest round-trip form, so
// 20.000000000000004 keeps all its digits and -1e-5 shows as -1e-05. NaN makes a comparison false
// and so fails the order rule.
TEST(CheckCornersTest, RefusesEachPairOutOfOrderNamingTheCorners) {
  const std::string order =
      " refused, the order must be fL1 <= fL2 <= fH1 <= fH2";
  struct Case {
    BandPassCorners corners;
    std::string first_line;
  };
  const Case cases[] = {
      {{0.2, 0.1, 20, 25},
       "band-pass corners: fL1=0.2 fL2=0.1 fH1=20 fH2=25" + order},
      {{0.1, 30, 20, 25},
       "band-pass corners: fL1=0.1 fL2=30 fH1=20 fH2=25" + order},
      // "2S" read as 2: the typo of a user who meant 25.
      {{0.1, 0.2, 20, 2},
       "band-pass corners: fL1=0.1 fL2=0.2 fH1=20 fH2=2" + order},
      // A value just below its neighbour is shown with the digits that
      // tell the two apart.
      {{0.1, 0.2, 20.000000000000004, 20},
       "band-pass corners: fL1=0.1 fL2=0.2 fH1=20.000000000000004 fH2=20" +
           order},
      {{0, 0, 0, -1e-5},
       "band-pass corners: fL1=0 fL2=0 fH1=0 fH2=-1e-05" + order},
      {{kNaN, 0.2, 20, 25},
       "band-pass corners: fL1=NaN fL2=0.2 fH1=20 fH2=25" + order},
      {{0.1, 0.2, 20, kNaN},
       "band-pass corners: fL1=0.1 fL2=0.2 fH1=20 fH2=NaN" + order},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_corners(c.corners), c.first_line);
  }
}

// Infinities get the finiteness refusal even when they are in order, as four equal infinities
// show.
TEST(CheckCornersTest, RefusesInfiniteCorners) {
  const std::string finite = " refused, every corner must be finite";
  EXPECT_EQ(check_corners({0.1, 0.2, 20, kInf}),
            "band-pass corners: fL1=0.1 fL2=0.2 fH1=20 fH2=Infinity" + finite);
  EXPECT_EQ(check_corners({-kInf, 0.2, 20, 25}),
            "band-pass corners: fL1=-Infinity fL2=0.2 fH1=20 fH2=25" + finite);
  EXPECT_EQ(check_corners({kInf, kInf, kInf, kInf}),
            "band-pass corners: fL1=Infinity fL2=Infinity fH1=Infinity "
            "fH2=Infinity" +
                finite);
}

// -0.0 and +infinity pass because neither is below zero. -4.9e-324 prints as -5e-324, the shortest
// text naming that double.
TEST(CheckWindowDurationTest, ZeroAndAboveAreSoundBelowZeroIsRefused) {
  for (const double dur : {0.0, -0.0, 1e-300, 0.01, 60.0, 1e300, kInf}) {
    EXPECT_EQ(check_window_duration(dur), std::nullopt) << dur;
  }
  const std::string rule = " s refused, the duration must be 0 s or more";
  EXPECT_EQ(check_window_duration(-5), "window duration: -5" + rule);
  EXPECT_EQ(check_window_duration(-0.005), "window duration: -0.005" + rule);
  EXPECT_EQ(check_window_duration(-4.9e-324),
            "window duration: -5e-324" + rule);
  EXPECT_EQ(check_window_duration(-kInf), "window duration: -Infinity" + rule);
  EXPECT_EQ(check_window_duration(kNaN), "window duration: NaN" + rule);
}

// The check ignores trailing blanks, as the padded qm_velardUD shows, but keeps leading blanks and
// letter case, so near variants and the empty answer pass.
TEST(CheckWaveformFileNameTest, RefusesTheNamesOfTheFilesItWouldReplace) {
  const std::string refused = " refused, it would replace ";
  const struct {
    const char* answer;
    std::optional<std::string> first_line;
  } cases[] = {
      {"qm_velardNS",
       "waveform file name: qm_velardNS" + refused + "the NS record file"},
      {"qm_velardEW",
       "waveform file name: qm_velardEW" + refused + "the EW record file"},
      {"qm_velardUD                   ",
       "waveform file name: qm_velardUD" + refused + "the UD record file"},
      {"amp3.csv", "waveform file name: amp3.csv" + refused +
                       "the spectra just written to it"},
      {"vel.csv", std::nullopt},
      {"qm_velardNS.csv", std::nullopt},
      {" qm_velardNS", std::nullopt},  // a leading blank is part of the name
      {"QM_VELARDNS", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_waveform_file_name(c.answer), c.first_line) << c.answer;
  }
}

}  // namespace
}  // namespace smproc
