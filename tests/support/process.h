// Runs the built program as a child process, the way a user runs it: in a
// given working directory, with an answer script on standard input, and
// collects what it wrote and how it ended.
#ifndef SMPROC_TESTS_SUPPORT_PROCESS_H_
#define SMPROC_TESTS_SUPPORT_PROCESS_H_

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace smproc::testing {

struct ProcessResult {
  std::string out;  // standard output
  std::string err;  // standard error
  bool exited = false;
  int exit_status = -1;  // when exited
  int signal = 0;        // the signal that ended it, when it did not exit

  // "exit N" or "signal N", for messages and expectation files.
  std::string how_ended() const;
};

struct ProcessOptions {
  std::filesystem::path cwd;
  std::string stdin_text;
  bool close_stdin_early = false;  // stdin gets no end: the test closes it
  std::vector<std::string> args;
  // When set, called with the child's pid once its standard output holds
  // `wait_for_output`; the stdin pipe is kept open until then.
  std::string wait_for_output;
  std::function<void(int pid)> on_output;
};

// Runs `binary` and waits for it to end (at most 60 s; then it is killed).
ProcessResult run_process(const std::string& binary,
                          const ProcessOptions& options);

// The path of the built program.
std::string smproc_binary();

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

#endif  // SMPROC_TESTS_SUPPORT_PROCESS_H_
