// The steps between reading and writing, on cases with known answers:
// channel names to directions, rotation to north and east, the window
// --fit picks, and the three baselines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "convert/baseline.h"
#include "convert/component_mapping.h"
#include "convert/orientation.h"
#include "convert/record_window.h"

namespace smproc::tools {
namespace {

// Each case gives a channel label, whether it is vertical, and its azimuth in degrees clockwise
// from north. Quadrant bearings count from the named pole toward the named side: N28W is 360 - 28
// = 332, S62W is 180 + 62 = 242, and S74E is 180 - 74 = 106. HN1 and HN2 must parse, but with no
// azimuth.
TEST(RecordProcessingTest, ChannelNamesGiveTheirDirection) {
  const struct {
    const char* name;
    bool vertical;
    double azimuth;  // -1: unknown
  } cases[] = {
      {"N-S", false, 0},     {"E-W", false, 90},    {"U-D", true, -1},
      {"360 deg", false, 0}, {"90 Deg", false, 90}, {"180", false, 180},
      {"270", false, 270},   {"Up", true, -1},      {"up", true, -1},
      {"N28W", false, 332},  {"S62W", false, 242},  {"S16W", false, 196},
      {"S74E", false, 106},  {"N10E", false, 10},   {"HNN", false, 0},
      {"HNE", false, 90},    {"HNZ", true, -1},     {"HN1", false, -1},
      {"HN2", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT_TRUE returns from the whole test, so the first label that fails to parse ends the
    // loop and skips the cases after it.
    const std::optional<Orientation> o = parse_orientation(c.name);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->vertical, c.vertical);
    if (c.azimuth < 0) {
      EXPECT_FALSE(o->azimuth.has_value());
    } else {
      ASSERT_TRUE(o->azimuth.has_value());
      EXPECT_NEAR(*o->azimuth, c.azimuth, 1e-12);
    }
  }
  // These labels must be rejected: an empty label, unknown words, a quadrant angle above 90 (N95W)
  // and a bearing above 360 (400 deg).
  for (const char* bad : {"", "sideways", "N95W", "400 deg", "X"}) {
    EXPECT_FALSE(parse_orientation(bad).has_value()) << bad;
  }
}

// Builds a horizontal channel sampled at 0.01 s (100 Hz), with the label as both source and name.
// Error texts print the channel as "source name", so "N" appears as "N N". Callers that want a
// vertical set the vertical flag themselves and reset the azimuth.
Channel horizontal(const char* name, double azimuth, std::vector<double> x) {
  Channel c;
  c.source = name;
  c.name = name;
  c.station = "STA";
  c.azimuth = azimuth;
  c.interval = 0.01;
  c.gal = std::move(x);
  return c;
}

// A sensor at azimuth a reads north*cos(a) + east*sin(a). At 30 and 120 degrees the two sensors
// are at right angles. At 30 and 100 they are not, yet the test still expects both parts back to
// within 1e-12. So map_components must undo the projection, not just turn the axes.
TEST(RecordProcessingTest, RotationRecoversNorthAndEast) {
  // A motion of known north and east parts, seen by sensors at 30 and
  // 120 degrees (and, not at right angles, at 30 and 100).
  const double north[] = {1.0, -2.0, 0.5, 0.0};
  const double east[] = {0.25, 1.0, -3.0, 2.0};
  for (double second : {120.0, 100.0}) {
    SCOPED_TRACE(second);
    std::vector<double> h1, h2;
    const double a1 = 30 * std::numbers::pi / 180,
                 a2 = second * std::numbers::pi / 180;
    for (int i = 0; i < 4; ++i) {
      h1.push_back(north[i] * std::cos(a1) + east[i] * std::sin(a1));
      h2.push_back(north[i] * std::cos(a2) + east[i] * std::sin(a2));
    }
    // The vertical carries only zeros and no azimuth, so the rotation works on the two horizontals
    // alone.
    Channel up = horizontal("Z", 0, {0, 0, 0, 0});
    up.vertical = true;
    up.azimuth.reset();
    std::array<Channel, 3> out;
    std::string err;
    // The channels go in out of order (B before A, vertical last). The output slots are still
    // fixed: out[0] is NS and out[1] is EW.
    ASSERT_TRUE(map_components(
        {horizontal("B", second, h2), horizontal("A", 30, h1), up},
        {.rotate = true}, &out, &err))
        << err;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out[0].gal[static_cast<std::size_t>(i)], north[i], 1e-12);
      EXPECT_NEAR(out[1].gal[static_cast<std::size_t>(i)], east[i], 1e-12);
    }
  }
  // Without --rotate the channels keep their values, nearer north is NS.
  std::array<Channel, 3> kept;
  std::string err;
  Channel up = horizontal("Z", 0, {5});
  up.vertical = true;
  // Without --rotate, values pass through unchanged. N28W (332) is 28 degrees from north, while
  // S62W (242) is 28 degrees from west. So N28W becomes NS, keeping its value 2, and a note says
  // it was not rotated.
  ASSERT_TRUE(map_components(
      {horizontal("S62W", 242, {1}), horizontal("N28W", 332, {2}), up}, {},
      &kept, &err));
  EXPECT_EQ(kept[0].name, "N28W");
  EXPECT_EQ(kept[0].gal, std::vector<double>{2});
  EXPECT_EQ(kept[0].notes.at(0),
            "from channel N28W at azimuth 332 deg, not north: not rotated");
  // Channels that start half a sample apart are not one record.
  Channel late = horizontal("E", 90, {1});
  late.start = "2019-07-06T03:19:23.043300";
  Channel early = horizontal("N", 0, {1});
  early.start = "2019-07-06T03:19:23.038300";
  EXPECT_FALSE(map_components({early, late, up}, {}, &kept, &err));
  EXPECT_EQ(err,
            "expected channels that start at the same time, found "
            "2019-07-06T03:19:23.038300 (N N) and 2019-07-06T03:19:23.043300 "
            "(E E), 0.005 s apart: not a whole number of the 0.01 s sampling "
            "interval");
  // Unknown azimuths cannot be rotated.
  Channel h1 = horizontal("HN1", 0, {1});
  h1.azimuth.reset();
  EXPECT_FALSE(map_components({h1, horizontal("HN2", 90, {1}), up},
                              {.rotate = true}, &kept, &err));
  EXPECT_EQ(err,
            "--rotate needs the azimuth of both horizontals, and HN1 channel "
            "HN1 does not state it");
}

// What --missing zero makes of the channels a station recorded: which
// component each one is, and which are zeros.
TEST(RecordProcessingTest, MissingComponentsAreZerosMarkedMissing) {
  // The vertical has a processing level of V2. The zero-filled slots must still come out with an
  // empty level, so the fill does not copy it from a real channel.
  Channel up = horizontal("Z", 0, {5, 6, 7});
  up.vertical = true;
  up.azimuth.reset();
  up.processing_level = "V2";
  // A horizontal with no azimuth cannot be placed by angle. The cases below expect it to be taken
  // as NS.
  Channel unknown = horizontal("HN1", 0, {1, 2, 3});
  unknown.azimuth.reset();
  // The cases show which axis a lone horizontal takes. At 352 it is 8 degrees from north, so NS.
  // At 65 it is 25 degrees from east, so EW. At exactly 45 the tie goes to NS. At 134 (S46E) it is
  // 44 degrees from east against 46 from south, so EW.
  const struct {
    const char* what;
    std::vector<Channel> channels;
    const char* ns;  // source channel of each; "none" for zeros
    const char* ew;
    const char* ud;
  } cases[] = {
      {"nearer north",
       {horizontal("N08W", 352, {1, 2, 3})},
       "N08W",
       "none",
       "none"},
      {"nearer east", {horizontal("65", 65, {1, 2, 3}), up}, "none", "65", "Z"},
      {"45 degrees: north",
       {horizontal("45", 45, {1, 2, 3})},
       "45",
       "none",
       "none"},
      {"south-east: east",
       {horizontal("S46E", 134, {1, 2, 3})},
       "none",
       "S46E",
       "none"},
      {"azimuth not known: north", {unknown}, "HN1", "none", "none"},
      {"vertical only", {up}, "none", "none", "Z"},
      {"two horizontals",
       {horizontal("E", 90, {1, 2, 3}), horizontal("N", 0, {1, 2, 3})},
       "N",
       "E",
       "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<Channel, 3> out;
    std::string err;
    ASSERT_TRUE(map_components(c.channels, {.zero_missing = true}, &out, &err))
        << err;
    const char* names[] = {c.ns, c.ew, c.ud};
    const char* components[] = {"NS", "EW", "UD"};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(out[k].name, names[k]) << k;
      EXPECT_EQ(out[k].vertical, k == 2) << k;
      ASSERT_EQ(out[k].gal.size(), 3u) << k;
      // "none" marks a slot that must be zero-filled. Only those slots get the checks below.
      const bool missing = std::string(names[k]) == "none";
      EXPECT_EQ(out[k].missing, missing) << k;
      if (!missing) continue;
      EXPECT_EQ(out[k].gal, std::vector<double>(3, 0.0));
      EXPECT_FALSE(out[k].azimuth);
      EXPECT_TRUE(out[k].processing_level.empty());
      // The note names "vertical", or "NS (horizontal)" / "EW (horizontal)".
      const std::string what =
          k == 2 ? "vertical" : std::string(components[k]) + " (horizontal)";
      EXPECT_EQ(out[k].notes,
                std::vector<std::string>{"no " + what +
                                         " channel: zeros (--missing zero)"});
      // Each filled slot records exactly one change, step zero-vertical or zero-horizontal, so
      // later output can tell the zeros were added.
      ASSERT_EQ(out[k].changes.size(), 1u);
      EXPECT_EQ(out[k].changes[0].step,
                k == 2 ? "zero-vertical" : "zero-horizontal");
    }
  }
  // The single horizontal says which axis it was taken for.
  std::array<Channel, 3> out;
  std::string err;
  // The lone 65-degree channel gets two notes: one for choosing EW, one for not being rotated.
  ASSERT_TRUE(map_components({horizontal("65", 65, {1})},
                             {.zero_missing = true}, &out, &err));
  EXPECT_EQ(out[1].notes,
            (std::vector<std::string>{
                "the only horizontal channel, nearer east-west: EW",
                "from channel 65 at azimuth 65 deg, not east: not rotated"}));
}

TEST(RecordProcessingTest, MissingComponentsAreRefusedWithoutTheOption) {
  Channel up = horizontal("Z", 0, {5});
  up.vertical = true;
  // One record's channels at two processing levels, as the files of both
  // volumes given together hold them.
  std::vector<Channel> two_levels = {horizontal("N", 0, {1}),
                                     horizontal("E", 90, {1}), up};
  // The loops below copy the three V1 channels as V2. That gives six channels, 4 horizontals and 2
  // verticals, matching the fourth error case.
  for (Channel& c : two_levels) c.processing_level = "V1 (uncorrected)";
  for (std::size_t i = 0; i < 3; ++i) {
    two_levels.push_back(two_levels[i]);
    two_levels.back().processing_level = "V2 (corrected)";
  }
  // The cases show the rules. The "--missing zero" hint appears only when components are too few.
  // --missing-vertical alone does not fill a missing horizontal. Three horizontals are refused
  // even with zero_missing. --rotate with one horizontal is refused even when filling is allowed.
  const struct {
    const char* what;
    std::vector<Channel> channels;
    MappingOptions options;
    const char* err;
  } cases[] = {
      {"one horizontal",
       {horizontal("N", 0, {1}), up},
       {},
       "expected two horizontal channels and one vertical, found 1 "
       "horizontal (N N) and 1 vertical (Z Z); --missing zero fills the "
       "missing components with zeros"},
      {"--missing-vertical fills only the vertical",
       {horizontal("N", 0, {1})},
       {.zero_vertical = true},
       "expected two horizontal channels and one vertical, found 1 "
       "horizontal (N N) and 0 vertical; --missing zero fills the missing "
       "components with zeros"},
      {"no vertical",
       {horizontal("N", 0, {1}), horizontal("E", 90, {1})},
       {},
       "only two horizontal channels (N N, E E) and no vertical; "
       "--missing-vertical zero writes a UD of zeros"},
      {"three horizontals are not filled",
       {horizontal("N", 0, {1}), horizontal("E", 90, {1}),
        horizontal("N2", 0, {1})},
       {.zero_missing = true},
       "expected two horizontal channels and one vertical, found 3 "
       "horizontal (N N, E E, N2 N2) and 0 vertical"},
      {"two processing levels of one record",
       two_levels,
       {},
       "expected two horizontal channels and one vertical, found 4 "
       "horizontal (N N, E E, N N, E E) and 2 vertical (Z Z, Z Z); the "
       "channels are of 2 processing levels (V1 (uncorrected), V2 "
       "(corrected)): convert one level at a time"},
      {"one horizontal cannot be rotated",
       {horizontal("N", 0, {1}), up},
       {.rotate = true, .zero_missing = true},
       "--rotate needs two horizontal channels, found 1 horizontal (N N) and "
       "1 vertical (Z Z)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<Channel, 3> out;
    std::string err;
    EXPECT_FALSE(map_components(c.channels, c.options, &out, &err));
    EXPECT_EQ(err, c.err);
  }
}

// 40000 samples at 100 Hz make 400 s. The strong part, 200 s to 230 s, covers samples 20000 to
// 23000, and its amplitude of 100 dwarfs the 0.01 noise.
TEST(RecordProcessingTest, FitKeepsTheStrongPartAndTenSecondsBeforeIt) {
  // 400 s of weak noise at 100 Hz with strong shaking from 200 s to 230 s:
  // the 5 % point lies just after 200 s, so the window starts at 190 s at
  // the latest, and holds the whole of the strong part.
  const std::size_t n = 40000;
  std::vector<double> ns(n), ew(n), ud(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 100;
    const double a = (t >= 200 && t < 230) ? 100.0 : 0.01;
    ns[i] = a * std::sin(0.7 * static_cast<double>(i));
    ew[i] = a * std::cos(0.3 * static_cast<double>(i));
    ud[i] = 0;
  }
  const SampleWindow w = fit_window({&ns, &ew, &ud}, 100);
  EXPECT_EQ(w.count, static_cast<std::size_t>(kMostSamples));
  // The window must start at sample 19000 (190 s) or earlier, and end at or after 23000, so the
  // whole strong part is inside it.
  EXPECT_LE(w.first, 19000u);
  EXPECT_GE(w.first + w.count, 23000u);
  // A record whose 5 % point is early starts at its first sample.
  std::vector<double> early(n, 0.01);
  for (std::size_t i = 500; i < 3000; ++i) early[i] = 50;
  EXPECT_EQ(fit_window({&early, &early, &early}, 100).first, 0u);
}

TEST(RecordProcessingTest, WindowsOutsideTheRecordOrTooLongAreRefused) {
  SampleWindow w;
  std::string err;
  // window_of takes the start and duration in seconds, the rate in Hz and the record length in
  // samples. 20 s x 100 gives first 2000, and 300 s x 100 gives count 30000. 37671 samples is
  // 376.71 s.
  ASSERT_TRUE(window_of(20, 300, 100, 37671, &w, &err)) << err;
  EXPECT_EQ(w.first, 2000u);
  EXPECT_EQ(w.count, 30000u);
  EXPECT_FALSE(window_of(400, 10, 100, 37671, &w, &err));
  EXPECT_EQ(err,
            "--window 400 10: the record holds 376.71 s, so the window "
            "starts after its end");
  // 400 s at 100 Hz is 40000 samples, above the 32768-sample limit that the error text states.
  EXPECT_FALSE(window_of(0, 400, 100, 37671, &w, &err));
  EXPECT_EQ(err,
            "--window 0 400: smproc takes at most 32768 samples "
            "(327.68 s); choose a DURATION of at most that");
  // A negative start is refused too. The error text is not checked here.
  EXPECT_FALSE(window_of(-1, 10, 100, 37671, &w, &err));
}

TEST(RecordProcessingTest, BaselinesRemoveWhatTheySay) {
  // 3 + 0.5 i, with an event (+-100) from sample 100 on.
  std::vector<double> x(200);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = 3 + 0.5 * static_cast<double>(i);
  }
  // The signal 3 + 0.5 i is itself a straight line, so the linear baseline removes all of it and
  // leaves zeros.
  std::vector<double> line = x;
  remove_baseline({BaselineKind::kLinear, 0}, 0.01, &line);
  for (double v : line) EXPECT_NEAR(v, 0, 1e-12);

  std::vector<double> mean = x;
  // The mean of 3 + 0.5 i over i = 0..199 is 3 + 0.5 x 99.5 = 52.75, so the first sample becomes 3
  // - 52.75 = -49.75.
  remove_baseline({BaselineKind::kMean, 0}, 0.01, &mean);
  EXPECT_NEAR(mean[0], 3 - (3 + 0.5 * 99.5), 1e-12);

  // Before sample 100 the value is a flat 7. From sample 100 on, odd samples add 100 and even ones
  // subtract 50.
  std::vector<double> pre(200, 7.0);
  for (std::size_t i = 100; i < pre.size(); ++i) pre[i] += i % 2 ? 100 : -50;
  // 1.0 s at 0.01 s covers samples 0..99, whose mean is exactly 7. Sample 100 is even, so 57 - 7 =
  // -50. The values are exact, so EXPECT_EQ is used.
  remove_baseline({BaselineKind::kPreEvent, 1.0}, 0.01, &pre);
  EXPECT_EQ(pre[0], 0.0);
  EXPECT_EQ(pre[99], 0.0);
  EXPECT_EQ(pre[100], -50.0);
  EXPECT_EQ(baseline_note({BaselineKind::kPreEvent, 1.5}),
            "baseline: mean of the first 1.5 s removed");
}

}  // namespace
}  // namespace smproc::tools
