// The soak's random runs: a valid three-component record and a valid
// answer script drawn from a seed, with what the run must produce.
#ifndef SMPROC_TESTS_SOAK_SOAK_CASE_H_
#define SMPROC_TESTS_SOAK_SOAK_CASE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace smproc::soak {

inline constexpr int kCapacity = 33000;  // the program's array size
inline constexpr std::size_t kNameWidth = 30;

// The digits of v >= 0, with leading zeros up to `width`.
std::string zero_padded(long long v, int width);

// One run: its inputs and what it must produce.
struct Case {
  std::array<std::string, 3> records;
  std::string script;
  std::string name;  // the waveform file name as it will be opened
  int nt = 0;        // the UD count
  int nf = 0;
  int stride = 1;
  int rows = 0;  // waveform rows
  // Only when neither filter nor operator is asked for: the samples the
  // waveform rows must show, three a row, as thousandths.
  std::vector<long long> expected;
};

// The run drawn from the seed.
Case make_case(std::uint64_t seed);

// The seed of run `index` of a soak started with `seed`.
std::uint64_t run_seed(std::uint64_t seed, int index);

}  // namespace smproc::soak

#endif  // SMPROC_TESTS_SOAK_SOAK_CASE_H_
