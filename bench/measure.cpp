// Runs a command several times and reports its wall time and peak memory:
// the median and the fastest of the wall times, and the largest maximum
// resident set size (from wait4's resource usage) over all runs.
//
// Usage: smproc_measure RUNS DIR STDIN_FILE COMMAND [ARGS...]
// Each run starts COMMAND in DIR with standard input from STDIN_FILE and
// standard output thrown away; standard error is kept. Prints one line:
//   median_ms=12.345 min_ms=11.987 max_rss_kib=7040
// and ends with status 1 when any run fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct RunResult {
  double ms;
  long max_rss_kib;
  bool ok;
};

RunResult run_once(const char* dir, const char* stdin_file, char** command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return {0.0, 0, false};
  if (pid == 0) {
    const int in = ::open(stdin_file, O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::chdir(dir) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::close(in);
    ::close(out);
    ::execvp(command[0], command);
    std::perror(command[0]);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return {0.0, 0, false};
  const auto end = std::chrono::steady_clock::now();
  const double ms =
      std::chrono::duration<double, std::milli>(end - start).count();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return {ms, usage.ru_maxrss, ok};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(
        stderr,
        "usage: smproc_measure RUNS DIR STDIN_FILE COMMAND [ARGS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1) {
    std::fprintf(stderr, "smproc_measure: RUNS must be at least 1\n");
    return 2;
  }
  std::vector<double> times;
  long max_rss = 0;
  for (int r = 0; r < runs; ++r) {
    const RunResult result = run_once(argv[2], argv[3], argv + 4);
    if (!result.ok) {
      std::fprintf(stderr, "smproc_measure: run %d of %s failed\n", r + 1,
                   argv[4]);
      return 1;
    }
    times.push_back(result.ms);
    max_rss = std::max(max_rss, result.max_rss_kib);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median =
      n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
  std::printf("median_ms=%.3f min_ms=%.3f max_rss_kib=%ld\n", median, times[0],
              max_rss);
  return 0;
}
