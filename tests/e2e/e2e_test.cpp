// End-to-end cases: each folder under tests/e2e/ is one run of the program.
//
//   input/            files put into a fresh working directory first
//   stdin             the answer script
//   expected/stdout   the whole console output, byte for byte
//   expected/stderr   the failure report (absent: nothing)
//   expected/status   "exit 0", "exit 1" or "signal 6" (the abnormal end)
//   expected/files/   files as they must stand afterwards; every other file
//                     of the directory must be an unchanged input file
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

fs::path cases_root() { return fs::path(SMPROC_SOURCE_DIR) / "tests" / "e2e"; }

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cases_root())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  // Sorted so the cases run in the same order whatever order the directory listing gives.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // A missing folder gives an empty map, so a case may leave out input/ and expected/files/. Keys
  // are paths relative to dir, so nested files are compared under the same name in the scratch
  // directory.
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
    }
  }
  return files;
}

std::string read_if_exists(const fs::path& p) {
  return fs::exists(p) ? read_file(p) : std::string();
}

// Names the first line and column where two texts differ.
std::string first_difference(const std::string& want, const std::string& got) {
  std::size_t line = 1, col = 1, i = 0;
  for (; i < want.size() && i < got.size() && want[i] == got[i]; ++i) {
    if (want[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  auto context = [i](const std::string& s) {
    // Takes the line that holds position i in each text, from just after the previous line feed up
    // to the next one.
    std::size_t start = s.rfind('\n', i == 0 ? 0 : i - 1);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = s.find('\n', i);
    return s.substr(start,
                    end == std::string::npos ? std::string::npos : end - start);
  };
  return "first difference at line " + std::to_string(line) + ", column " +
         std::to_string(col) + "\n  expected: [" + context(want) +
         "]\n  actual:   [" + context(got) + "]";
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, RunMatchesExpectation) {
  const fs::path dir = cases_root() / GetParam();
  ScratchDir scratch;
  const auto inputs = files_in(dir / "input");
  for (const auto& [name, bytes] : inputs) {
    fs::create_directories((scratch.path() / name).parent_path());
    write_file(scratch.path() / name, bytes);
  }

  ChildSetup options;
  options.cwd = scratch.path();
  options.stdin_text = read_if_exists(dir / "stdin");
  const ChildResult result = run_child(smproc_binary(), options);

  const std::string want_out = read_if_exists(dir / "expected" / "stdout");
  const std::string want_err = read_if_exists(dir / "expected" / "stderr");
  std::string want_status = read_if_exists(dir / "expected" / "status");
  // Trailing blanks and line feeds are stripped, so a status file that ends in a newline still
  // matches; an absent or empty file means "exit 0".
  while (!want_status.empty() &&
         std::isspace(static_cast<unsigned char>(want_status.back()))) {
    want_status.pop_back();
  }
  EXPECT_EQ(want_status.empty() ? "exit 0" : want_status, result.how_ended());
  // Compared with EXPECT_TRUE, so a failure reports only the first difference and not both whole
  // outputs.
  EXPECT_TRUE(want_out == result.out)
      << "stdout: " << first_difference(want_out, result.out);
  EXPECT_TRUE(want_err == result.err)
      << "stderr: " << first_difference(want_err, result.err);

  // The expected files are the inputs overlaid by expected/files, so an input the run must leave
  // alone needs no copy there.
  auto want_files = inputs;
  for (const auto& [name, bytes] : files_in(dir / "expected" / "files")) {
    want_files[name] = bytes;
  }
  const auto got_files = files_in(scratch.path());
  for (const auto& [name, bytes] : want_files) {
    auto it = got_files.find(name);
    if (it == got_files.end()) {
      ADD_FAILURE() << "missing file " << name;
    } else if (it->second != bytes) {
      ADD_FAILURE() << "file " << name << ": "
                    << first_difference(bytes, it->second);
    }
  }
  // Any file the run created beyond the expected ones also fails the case.
  for (const auto& [name, bytes] : got_files) {
    if (!want_files.count(name)) ADD_FAILURE() << "unexpected file " << name;
  }
}

// Having no case folders is allowed and does not fail the test.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EndToEnd);
INSTANTIATE_TEST_SUITE_P(
    Cases, EndToEnd, ::testing::ValuesIn(case_names()),
    [](const ::testing::TestParamInfo<std::string>& param) {
      std::string name = param.param;
      // Test names may not contain '-', so the folder "foo-bar" becomes "foo_bar".
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace smproc::testing
