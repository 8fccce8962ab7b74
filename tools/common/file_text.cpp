#include "common/file_text.h"

#include <fstream>
#include <sstream>

namespace smproc::tools {

bool read_file_text(const std::filesystem::path& path, std::string* text,
                    std::string* err) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in) {
    *err = path.string() + ": cannot read";
    return false;
  }
  *text = s.str();
  return true;
}

}  // namespace smproc::tools
