// Runs a program as a child process, the way a user's shell can: in a given
// working directory, with an answer script (or nothing, or a closed stream)
// on standard input, its output collected or sent into a pipe nobody reads,
// with limits on file size, address space and core files and an extra
// environment; and says how it ended. A child still running after 300 s is
// killed, so a hang fails its test instead of the whole suite's time.
#ifndef SMPROC_TESTS_SUPPORT_CHILD_PROCESS_H_
#define SMPROC_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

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
  // When set, standard input and output are pipes: `on_output` is called
  // with the child's pid once its standard output holds `wait_for_output`,
  // and the input pipe is kept open until then.
  std::string wait_for_output;
  std::function<void(int pid)> on_output;
  // Standard input is a pipe that gets no end: the child must be ended by
  // the test (from on_output).
  bool close_stdin_early = false;
};

struct ChildResult {
  bool exited = false;
  int exit_status = -1;  // when exited
  int signal = 0;        // the signal that ended it, when it did not exit
  bool core_dumped = false;
  std::string out;  // standard output
  std::string err;  // standard error

  // "exit N" or "signal N", for messages and expectation files.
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
  struct Streams;
  std::unique_ptr<Streams> streams_;
  pid_t pid_ = -1;
};

// Starts `setup` and waits for its end.
inline ChildResult run_child(const ChildSetup& setup) {
  return Child(setup).wait();
}

// Runs `program` with `setup`, whose argv holds the arguments after the
// program's name.
ChildResult run_child(const std::string& program, ChildSetup setup);

// The path of the built program.
std::string smproc_binary();

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_CHILD_PROCESS_H_
