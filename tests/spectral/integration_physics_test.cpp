// A physical check of the frequency-domain integration on a real record: the
// velocity obtained by integrating a band-passed acceleration must, when
// differentiated numerically, give back that band-passed acceleration.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "layout/record_files.h"
#include "run/run_state.h"
#include "spectral/band_pass.h"
#include "spectral/forward_spectra.h"
#include "spectral/integration.h"
#include "spectral/inverse_transform.h"
#include "support/record_fixture.h"

namespace smproc {
namespace {

// One component through forward spectra, band-pass, an operator and the
// inverse transform, as a run does it. Returns elements 1..nf.
std::vector<double> process(const std::vector<double>& samples, int nit) {
  const int nt = static_cast<int>(samples.size());
  const int nf = choose_transform_length(nt)->nf;
  std::array<std::vector<double>, kComponents> xr, x;
  std::array<std::vector<Complex>, kComponents> fx;
  for (int k = 0; k < kComponents; ++k) {
    xr[k].assign(kCapacity, 0.0);
    x[k].assign(kCapacity, 0.0);
    fx[k].assign(kCapacity, Complex{});
  }
  std::copy(samples.begin(), samples.end(), xr[0].begin());
  const SampleSpans xs{xr[0], xr[1], xr[2]};
  const SpectrumSpans fs{fx[0], fx[1], fx[2]};
  const FrequencyGrid grid = forward_spectra(nt, nf, kDt, xs, fs);
  band_pass({0.1, 0.2, 20.0, 25.0}, grid.nom, grid.dom, fs);
  integrate_or_differentiate(nit, grid.nom, grid.dom, fs);
  inverse_transform(nf, grid.dur, nt, fs, xs, {x[0], x[1], x[2]});
  return std::vector<double>(xr[0].begin(), xr[0].begin() + nf);
}

TEST(IntegrationPhysicsTest, DerivativeOfVelocityIsTheAcceleration) {
  std::vector<double> record = testing::read_record(testing::knet_ns_path());
  ASSERT_EQ(record.size(), 11400u);
  const double offset = record[0];
  for (double& v : record) v -= offset;

  const std::vector<double> acc = process(record, 0);
  const std::vector<double> vel = process(record, 1);

  // Central differences over dt in the interior (away from the ends, where
  // the transform's periodic wrap-around joins them).
  const std::size_t first = record.size() / 10;
  const std::size_t last = record.size() * 9 / 10;
  double err2 = 0.0, acc2 = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    const double derivative = (vel[i + 1] - vel[i - 1]) / (2.0 * kDt);
    err2 += (derivative - acc[i]) * (derivative - acc[i]);
    acc2 += acc[i] * acc[i];
  }
  ASSERT_GT(acc2, 0.0);
  // A central difference has the gain sin(ω·dt)/(ω·dt): 0.99 at 2.5 Hz,
  // 0.94 at 10 Hz. The energy of this record lies mostly below 10 Hz, so the
  // relative RMS difference stays at a few percent; a wrong sign, a missing
  // 1/ω or a wrong frequency step gives a difference of order 1 or more.
  const double relative_rms = std::sqrt(err2 / acc2);
  EXPECT_LT(relative_rms, 0.05);

  // The velocity is that of the motion, not a scaled copy: its peak in cm/s
  // is of the order of the acceleration's peak times a typical period.
  double peak_acc = 0.0, peak_vel = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    peak_acc = std::max(peak_acc, std::fabs(acc[i]));
    peak_vel = std::max(peak_vel, std::fabs(vel[i]));
  }
  EXPECT_GT(peak_vel, peak_acc * 0.01);
  EXPECT_LT(peak_vel, peak_acc * 1.0);
}

}  // namespace
}  // namespace smproc
