#include "text/process/abnormal_end.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>

namespace smproc {

void abort_without_core() {
  struct rlimit core;
  if (::getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
  }
  // A core handler program set up by the system ignores the limit; a
  // process that is not dumpable is not handed to it.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  std::abort();
}

}  // namespace smproc
