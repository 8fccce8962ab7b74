/*
 * Joins a channel's network and station into the label messages use.
 */
#include "convert/source_record.h"

namespace smproc::tools {

std::string station_label(const Channel& c) {
  return c.network.empty() ? c.station : c.network + "." + c.station;
}

}  // namespace smproc::tools
