// What the checks learn from a record's description (common/
// record_description.h): the magnitude, the epicentral distance, and the
// origin time measured from the record's first sample (both times in UTC,
// ISO 8601, as the description writes them).
#ifndef SMPROC_TOOLS_QUALITY_EVENT_CONTEXT_H_
#define SMPROC_TOOLS_QUALITY_EVENT_CONTEXT_H_

#include <optional>
#include <string_view>

#include "common/record_description.h"
#include "quality/onset_pick.h"

namespace smproc::quality {

// Seconds from 1970-01-01T00:00:00Z to an ISO 8601 UTC time
// "YYYY-MM-DDThh:mm:ss[.fff]Z"; nothing when `iso` is not one.
std::optional<double> utc_seconds(std::string_view iso);

EventContext event_context(const tools::RecordDescription& description);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_EVENT_CONTEXT_H_
