// Samples of the real record kept for tests, read independently of the
// program's own reader.
#ifndef SMPROC_TESTS_SUPPORT_RECORD_FIXTURE_H_
#define SMPROC_TESTS_SUPPORT_RECORD_FIXTURE_H_

#include <string>
#include <vector>

namespace smproc::testing {

// Reads the samples of a record file: two header lines, then numbers
// separated by blanks.
std::vector<double> read_record(const std::string& path);

// The NS component of the K-NET AOM006 record (11400 samples, gal).
inline std::string knet_ns_path() {
  return SMPROC_SOURCE_DIR "/tests/data/knet_aom006_ns";
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_RECORD_FIXTURE_H_
