// Making text from files and options safe to show: valid UTF-8 without
// control characters, for SVG, HTML, CSV, record headers and the terminal.
#ifndef SMPROC_TOOLS_COMMON_CLEAN_TEXT_H_
#define SMPROC_TOOLS_COMMON_CLEAN_TEXT_H_

#include <string>
#include <string_view>

namespace smproc::tools {

// `bytes` as valid UTF-8 with no control characters:
// - well-formed UTF-8 sequences are kept;
// - any other byte is read as Latin-1 (0xE9 becomes "é"), the encoding of
//   older headers; the Latin-1 control range 0x80-0x9F is dropped;
// - tab, line feed and carriage return become a blank; the other control
//   characters (0x00-0x1F, DEL, U+0080-U+009F) and the non-characters
//   U+FFFE and U+FFFF are dropped.
// Text that is already clean comes back unchanged.
std::string clean_text(std::string_view bytes);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_CLEAN_TEXT_H_
