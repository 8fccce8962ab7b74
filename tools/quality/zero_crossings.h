// How often a trace changes sign: the count of changes between a value
// above zero and the next value below zero (or the reverse), samples of
// exactly zero passed over, per second of record. A trace that seldom
// crosses zero is a drift or an offset rather than shaking.
#ifndef SMPROC_TOOLS_QUALITY_ZERO_CROSSINGS_H_
#define SMPROC_TOOLS_QUALITY_ZERO_CROSSINGS_H_

#include <span>

namespace smproc::quality {

// Sign changes per second of `samples` at interval dt (s); 0 for fewer
// than two samples.
double zero_crossing_rate(std::span<const double> samples, double dt);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_ZERO_CROSSINGS_H_
