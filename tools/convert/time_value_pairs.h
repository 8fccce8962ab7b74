// Samples written as time-value pairs (digitised film, some recorders'
// files): the pairs checked to run forward in time and made into samples
// at one interval. Pairs at an even step are taken as they are; pairs at
// uneven steps are interpolated linearly onto a grid as fine as the
// printed times, so that every written sample lies on the grid and keeps
// its value.
#ifndef SMPROC_TOOLS_CONVERT_TIME_VALUE_PAIRS_H_
#define SMPROC_TOOLS_CONVERT_TIME_VALUE_PAIRS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

struct EvenSamples {
  double interval = 0;
  std::vector<double> values;
  bool interpolated = false;  // the steps were uneven
};

// `pairs` holds time, value, time, value, ...; `resolution` is the unit of
// the last printed digit of the times (0.001 for times written as F7.3).
// Fails with *err saying which pair is out of order when the times do not
// increase, or when the grid would be absurdly long.
bool even_samples(const std::vector<double>& pairs, double resolution,
                  EvenSamples* out, std::string* err);

// The channel's samples in gal (the values times `to_gal`) at the even
// interval, read from `points` pairs; interpolation, when it was needed, is
// noted in the channel's notes and changes.
void take_even_samples(EvenSamples even, double to_gal, std::size_t points,
                       Channel* c);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_TIME_VALUE_PAIRS_H_
