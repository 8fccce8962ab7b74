// Making the NS, EW and UD components of smproc's record out of the
// channels of one station: the vertical is UD; of two horizontals the one
// nearer north-south is NS. Nothing is turned silently: a horizontal that
// does not point north or east keeps its direction and its header says so,
// unless the two are rotated to north and east on request.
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
};

// NS, EW, UD from `channels` (two horizontals and a vertical, or two
// horizontals when zero_vertical). Each component's notes say where it
// came from. Fails with *err naming the files when the channels are not
// that, or when rotation is asked for and an azimuth is not known.
bool map_components(std::vector<Channel> channels,
                    const MappingOptions& options, std::array<Channel, 3>* out,
                    std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_COMPONENT_MAPPING_H_
