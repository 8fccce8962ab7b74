// Channels of one station that start at different times (separate files
// of one event, each begun by its own trigger): when they lie a whole
// number of samples apart they are cut to the span they all cover, so that
// their samples stand at the same times; otherwise they are not one record.
#ifndef SMPROC_TOOLS_CONVERT_CHANNEL_ALIGNMENT_H_
#define SMPROC_TOOLS_CONVERT_CHANNEL_ALIGNMENT_H_

#include <string>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

// How far from a whole number of sampling intervals two starts may lie and
// still be taken as that number: 1 % of the interval.
inline constexpr double kStartTolerance = 0.01;

// Leaves channels that state the same start (or none) as they are. Cuts
// channels whose starts lie whole sampling intervals apart to their common
// span, from the latest start to the earliest end: each cut channel gets a
// note, a "window" change and the common start. Fails with *err set when
// the starts are not a whole number of samples apart (or cannot be read),
// the intervals differ, or the channels share no sample time.
bool align_channel_starts(std::vector<Channel>* channels, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_CHANNEL_ALIGNMENT_H_
