// Where the tests find the bundled records in the networks' own formats.
#ifndef SMPROC_TESTS_SUPPORT_FORMAT_SAMPLES_H_
#define SMPROC_TESTS_SUPPORT_FORMAT_SAMPLES_H_

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace smproc::testing {

// The folder of format samples, one subfolder per format.
inline std::filesystem::path formats_dir() {
  return std::filesystem::path(SMPROC_SOURCE_DIR) / "tests/tools/data/formats";
}

// The files of one format's subfolder, by path, in name order.
inline std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(formats_dir() / folder)) {
    files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_FORMAT_SAMPLES_H_
