// Scratch directories for tests, and whole-file reads and writes.
#ifndef SMPROC_TESTS_SUPPORT_SCRATCH_DIR_H_
#define SMPROC_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <filesystem>
#include <string>

namespace smproc::testing {

// A fresh empty directory under the system's temporary directory, removed
// with its contents when the object goes away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes a fresh scratch directory the working directory while it lives.
class InScratchDir {
 public:
  InScratchDir() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~InScratchDir() { std::filesystem::current_path(old_); }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::filesystem::path old_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_SCRATCH_DIR_H_
