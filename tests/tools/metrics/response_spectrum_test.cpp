// Response spectra: the definitions of SD, PSV and PSA, the short-period
// limit, scaling, and the PEER NGA-West2 spectra of RSN 8883.
#include "metrics/response_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "metrics/peaks.h"

namespace smproc::metrics {
namespace {

constexpr double kPi = std::numbers::pi;
const std::string kData =
    std::string(SMPROC_SOURCE_DIR) + "/tests/tools/data/measures/";

// A band-limited record: forty sines between 0.3 and 5 Hz under a Gaussian
// envelope, 60 s at 0.01 s.
std::vector<double> band_limited_record() {
  std::vector<double> a(6000, 0.0);
  for (int k = 0; k < 40; ++k) {
    const double f = 0.3 + 0.12 * k;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const double t = 0.01 * static_cast<double>(i);
      a[i] += std::sin(2 * kPi * f * t + 1.7 * k) *
              std::exp(-std::pow((t - 30) / 10, 2));
    }
  }
  return a;
}

// The acceleration samples (g) of a PEER AT2 file: four header lines, then
// numbers.
std::vector<double> read_at2(const std::string& name) {
  std::ifstream in(kData + name);
  std::string line;
  for (int i = 0; i < 4; ++i) std::getline(in, line);
  std::vector<double> out;
  double v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

struct PeerRow {
  double period, rotd50_2, rotd50_5, h1_5, h2_5;
};

std::vector<PeerRow> read_peer_spectra() {
  std::ifstream in(kData + "rsn8883_psa_g.csv");
  std::vector<PeerRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'p') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream s(line);
    PeerRow r{};
    s >> r.period >> r.rotd50_2 >> r.rotd50_5 >> r.h1_5 >> r.h2_5;
    rows.push_back(r);
  }
  return rows;
}

TEST(ResponseSpectrumTest, PseudoValuesFollowFromSpectralDisplacement) {
  const std::vector<double> a = band_limited_record();
  const double periods[] = {0.05, 0.3, 1.0, 4.0};
  for (double damping : {0.0, 0.05, 0.3}) {
    for (const SpectralOrdinate& o :
         response_spectrum(a, 0.01, periods, damping)) {
      const double w = 2 * kPi / o.period;
      EXPECT_EQ(o.damping, damping);
      EXPECT_GT(o.sd, 0);
      EXPECT_DOUBLE_EQ(o.psv, o.sd * w);
      EXPECT_DOUBLE_EQ(o.psa, o.sd * w * w);
      EXPECT_DOUBLE_EQ(o.sd, o.psa * o.period * o.period / (4 * kPi * kPi));
      EXPECT_DOUBLE_EQ(o.psv, o.psa * o.period / (2 * kPi));
    }
  }
}

// An oscillator far stiffer than the record's content follows the ground:
// its peak relative displacement times ω² is the peak acceleration.
TEST(ResponseSpectrumTest, VeryShortPeriodGivesPeakGroundAcceleration) {
  const std::vector<double> a = band_limited_record();
  const double pga = std::fabs(find_peak(a, 0.01).value);
  const double periods[] = {0.001, 0.005, 0.01};
  for (double damping : {0.02, 0.05}) {
    for (const SpectralOrdinate& o :
         response_spectrum(a, 0.01, periods, damping)) {
      EXPECT_NEAR(o.psa / pga, 1.0, 0.01) << "T " << o.period;
    }
  }
}

TEST(ResponseSpectrumTest, ScalingTheInputScalesEverySpectralValue) {
  const std::vector<double> a = band_limited_record();
  std::vector<double> b(a.size());
  const auto periods = standard_periods();
  const std::vector<SpectralOrdinate> base =
      response_spectrum(a, 0.01, periods, 0.05);
  const RotDSpectra base_rotd = rotd_response_spectra(
      a, std::vector<double>(a.rbegin(), a.rend()), 0.01, periods, 0.05);
  for (double c : {-2.5, 1e-3, 981.0}) {
    for (std::size_t i = 0; i < a.size(); ++i) b[i] = c * a[i];
    const std::vector<SpectralOrdinate> scaled =
        response_spectrum(b, 0.01, periods, 0.05);
    const RotDSpectra rotd = rotd_response_spectra(
        b, std::vector<double>(b.rbegin(), b.rend()), 0.01, periods, 0.05);
    for (std::size_t k = 0; k < periods.size(); ++k) {
      const double f = std::fabs(c);
      EXPECT_NEAR(scaled[k].psa, f * base[k].psa, 1e-12 * f * base[k].psa);
      EXPECT_NEAR(scaled[k].sd, f * base[k].sd, 1e-12 * f * base[k].sd);
      EXPECT_NEAR(rotd.rotd50[k].psa, f * base_rotd.rotd50[k].psa,
                  1e-12 * f * base_rotd.rotd50[k].psa);
      EXPECT_NEAR(rotd.rotd100[k].psa, f * base_rotd.rotd100[k].psa,
                  1e-12 * f * base_rotd.rotd100[k].psa);
    }
  }
}

TEST(ResponseSpectrumTest, StandardPeriodsAreTheFlatfileSet) {
  const auto p = standard_periods();
  ASSERT_EQ(p.size(), 111u);
  EXPECT_EQ(p.front(), 0.01);
  EXPECT_EQ(p.back(), 20.0);
  EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
  // The standard periods are the rows of the PEER table, in its order.
  std::vector<double> peer;
  for (const PeerRow& r : read_peer_spectra()) peer.push_back(r.period);
  EXPECT_EQ(std::vector<double>(p.begin(), p.end()), peer);
}

// The published spectra of RSN 8883. From 0.1 s on, an exact solution on
// the raw samples agrees with h1/h2 to about 1e-4 and with RotD50 within
// the rounding of its 5 digits; below 0.1 s the published values are up to
// 2 % higher (they look between the samples), never lower.
TEST(ResponseSpectrumTest, MatchesPeerSpectraOfRsn8883) {
  const std::vector<double> h1 = read_at2("RSN8883_14383980_13849360.AT2");
  const std::vector<double> h2 = read_at2("RSN8883_14383980_13849090.AT2");
  ASSERT_EQ(h1.size(), 16396u);
  ASSERT_EQ(h2.size(), 16396u);
  const std::vector<PeerRow> peer = read_peer_spectra();
  ASSERT_EQ(peer.size(), 111u);
  std::vector<double> periods;
  for (const PeerRow& r : peer) periods.push_back(r.period);
  const double dt = 0.005;
  const auto s1 = response_spectrum(h1, dt, periods, 0.05);
  const auto s2 = response_spectrum(h2, dt, periods, 0.05);
  const RotDSpectra r5 = rotd_response_spectra(h1, h2, dt, periods, 0.05);
  const RotDSpectra r2 = rotd_response_spectra(h1, h2, dt, periods, 0.02);

  // Half a unit of the 5th significant digit of a published RotD50 value.
  const auto rounding = [](double v) {
    return 0.5 * std::pow(10.0, std::floor(std::log10(v)) - 4);
  };
  for (std::size_t k = 0; k < peer.size(); ++k) {
    const PeerRow& p = peer[k];
    const std::pair<double, double> pairs[] = {{s1[k].psa, p.h1_5},
                                               {s2[k].psa, p.h2_5},
                                               {r5.rotd50[k].psa, p.rotd50_5},
                                               {r2.rotd50[k].psa, p.rotd50_2}};
    for (std::size_t j = 0; j < 4; ++j) {
      const auto [ours, published] = pairs[j];
      const double slack =
          j < 2 ? 1e-4 * published : rounding(published) + 2e-5 * published;
      if (p.period >= 0.1) {
        EXPECT_NEAR(ours, published, slack)
            << "T " << p.period << " column " << j;
      } else {
        EXPECT_LE(ours, published + slack) << "T " << p.period << " col " << j;
        EXPECT_GE(ours, published * 0.975) << "T " << p.period << " col " << j;
      }
    }
  }
}

}  // namespace
}  // namespace smproc::metrics
