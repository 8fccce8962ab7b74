// Runs a program as a child process in conditions a user's shell can set up:
// standard streams redirected to files, closed, or a pipe nobody reads;
// limits on file size, address space and core files; extra environment.
// Standard output and standard error are collected through files, so the
// child never waits for the test.
#ifndef SMPROC_TESTS_SUPPORT_CHILD_RUN_H_
#define SMPROC_TESTS_SUPPORT_CHILD_RUN_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace smproc::testing {

enum class Stream {
  kFile,        // a file (for standard input: the given text)
  kClosed,      // the descriptor is closed
  kBrokenPipe,  // a pipe whose reading end is closed (output streams only)
};

struct ChildSetup {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::filesystem::path cwd;
  std::string stdin_text;
  Stream in = Stream::kFile;
  Stream out = Stream::kFile;
  Stream err = Stream::kFile;
  std::optional<rlim_t> file_size_limit;      // bytes
  std::optional<rlim_t> address_space_limit;  // bytes
  // Absent: no core files. Present: the soft limit (RLIM_INFINITY for as
  // large as the hard limit allows).
  std::optional<rlim_t> core_limit;
  std::vector<std::string> env;  // "NAME=value", added to the environment
};

struct ChildResult {
  bool exited = false;
  int exit_status = -1;
  int signal = 0;
  bool core_dumped = false;
  std::string out, err;

  // "exit N" or "signal N".
  std::string how_ended() const;
};

// A started child; wait() collects how it ended.
class Child {
 public:
  explicit Child(const ChildSetup& setup);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ChildResult wait();

 private:
  struct Files;
  std::unique_ptr<Files> files_;
  pid_t pid_ = -1;
};

inline ChildResult run_child(const ChildSetup& setup) {
  return Child(setup).wait();
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_CHILD_RUN_H_
