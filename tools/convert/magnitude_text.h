// Magnitudes as the text headers of the California and COSMOS files state
// them: "Mw=7.0", "MS=6.6(NEIC), MW=6.4(CIT)", "ML:  To be determined".
#ifndef SMPROC_TOOLS_CONVERT_MAGNITUDE_TEXT_H_
#define SMPROC_TOOLS_CONVERT_MAGNITUDE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace smproc::tools {

struct StatedMagnitude {
  double value = 0;
  std::string type;  // "Mw", "Ms", "ML", "mb", "Md"
};

// The magnitude a line states as TYPE=VALUE or TYPE: VALUE (type in any
// case). The moment magnitude when the line states several, else the first
// in the order Ms, ML, mb, Md. Nothing when no type is followed by a
// number ("Mw=", "ML:  To be determined").
std::optional<StatedMagnitude> stated_magnitude(std::string_view line);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_MAGNITUDE_TEXT_H_
