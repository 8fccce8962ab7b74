// Whether bytes are valid UTF-8, as the system's converter judges them: an
// independent check of what the tools write.
#ifndef SMPROC_TESTS_SUPPORT_UTF8_CHECK_H_
#define SMPROC_TESTS_SUPPORT_UTF8_CHECK_H_

#include <iconv.h>

#include <cstddef>
#include <string>

namespace smproc::testing {

// Returns true when the converter takes all of `s` as UTF-8.
inline bool valid_utf8(const std::string& s) {
  iconv_t cd = ::iconv_open("UTF-8", "UTF-8");
  std::string in = s, out(s.size() * 2 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
  ::iconv_close(cd);
  return r != static_cast<std::size_t>(-1) && il == 0;
}

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_UTF8_CHECK_H_
