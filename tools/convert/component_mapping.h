// Making the NS, EW and UD components of smproc's record out of the
// channels of one station: the vertical is UD; of two horizontals the one
// nearer north-south is NS. Nothing is turned silently: a horizontal that
// does not point north or east keeps its direction and its header says so,
// unless the two are rotated to north and east on request. Components the
// station did not record are written as zeros only on request, and marked
// missing.
#ifndef SMPROC_TOOLS_CONVERT_COMPONENT_MAPPING_H_
#define SMPROC_TOOLS_CONVERT_COMPONENT_MAPPING_H_

#include <array>
#include <string>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

struct MappingOptions {
  bool rotate = false;         // rotate the horizontals to north and east
  bool zero_vertical = false;  // write a zero UD when there is no vertical
  bool zero_missing = false;   // write zeros for any of NS, EW, UD missing
};

// NS, EW, UD from `channels` (two horizontals and a vertical; two
// horizontals when zero_vertical; any of them, at least one, when
// zero_missing). A single horizontal is NS or EW by the axis its azimuth is
// nearer: NS when the azimuth is not known or 45 degrees off both. A
// component filled with zeros is marked missing and says so in its notes
// and changes. Channels that start a whole number of samples apart are cut
// to their common span first (channel_alignment.h). Each component's notes
// say where it came from. Fails with *err naming the files when the
// channels are not that, or when rotation is asked for and an azimuth is
// not known or there is one horizontal.
bool map_components(std::vector<Channel> channels,
                    const MappingOptions& options, std::array<Channel, 3>* out,
                    std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_COMPONENT_MAPPING_H_
