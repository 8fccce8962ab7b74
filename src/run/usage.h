// The text `smproc --help` (and `-h`) prints: what the program reads and
// writes, its questions in order, the sampling and length limits, the exit
// statuses and where the full description is.
#ifndef SMPROC_RUN_USAGE_H_
#define SMPROC_RUN_USAGE_H_

#include <string_view>

namespace smproc {

// The usage text, ending with a line feed.
std::string_view usage_text();

// Whether a command-line argument asks for the usage text.
bool asks_for_usage(std::string_view arg);

}  // namespace smproc

#endif  // SMPROC_RUN_USAGE_H_
