// Scratch directories and whole-file reads and writes for tests.
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace smproc::testing {

ScratchDir::ScratchDir() {
  std::string templ =
      (std::filesystem::temp_directory_path() / "smproc-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX of templ in place with a unique name and creates the
  // directory, so path_ gets the name actually made.
  if (::mkdtemp(templ.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory");
  }
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Make everything removable again (tests make files read-only).
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); ++it) {
    // Adds owner read, write and search rights to each entry so that remove_all can empty
    // read-only directories and delete read-only files.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  // Takes an error_code rather than throwing, so a failed removal never throws out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
  // trunc makes the file hold exactly bytes, even when it held longer content before.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace smproc::testing
