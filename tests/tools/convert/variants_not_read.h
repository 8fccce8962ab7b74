// The variant files (tests/tools/data/variants) no reader takes yet, and
// why. Each must be refused with a message naming the file; a reader that
// comes to take one takes it off this list, and every test that goes
// through the variants then reads it.
#ifndef SMPROC_TESTS_TOOLS_CONVERT_VARIANTS_NOT_READ_H_
#define SMPROC_TESTS_TOOLS_CONVERT_VARIANTS_NOT_READ_H_

#include <map>
#include <string>

namespace smproc::tools {

// By file name.
inline const std::map<std::string, std::string>& not_read_yet() {
  static const std::map<std::string, std::string> files = {
      {"NP8040-n.1000hyfh.HNE.01.V0c",
       "COSMOS V0: raw counts with the file's own constants"},
      {"us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c",
       "COSMOS V2 of a channel labelled Other, its interval contradicted"},
      {"NEWPORT.RAW", "old upper-case DMG: time-value pairs in g/10"},
      {"ce23583r_HESPERIA.RAW", "old upper-case DMG of an SSA-1"},
  };
  return files;
}

}  // namespace smproc::tools

#endif  // SMPROC_TESTS_TOOLS_CONVERT_VARIANTS_NOT_READ_H_
