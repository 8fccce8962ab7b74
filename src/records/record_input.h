// Record input: one component's record file into its sample array, and the
// conditioning of the samples (offset removal, polarity).
//
// A record file (layout/record_files.h) holds two header records of free
// text, then the samples as decimal numbers, five to a record, separated by
// blanks or commas. Samples are read in groups of five; a group counts only
// when all five values were read and its record was complete (or the file ended
// right after the fifth value), so a count is always a multiple of five. Values
// of a final group that did not count stay in the array beyond the count;
// every element after them, and any target of that group the read left
// alone, is zero.
#ifndef SMPROC_RECORDS_RECORD_INPUT_H_
#define SMPROC_RECORDS_RECORD_INPUT_H_

#include <span>
#include <string>
#include <string_view>

#include "text/text_layer.h"

namespace smproc {

// Width of the header item a record file's header records are read into.
inline constexpr std::size_t kHeaderItemWidth = 40;

struct ComponentCount {
  int nt;      // samples counted (a multiple of five)
  double avg;  // their mean; not a number when nt is 0
};

// Reads the named record file on the record unit into xr (element 0 holds
// sample 1, zeros after the values read), the two header items into head1.
// A file with more samples than
// xr holds is read and counted to its end; the samples past the capacity
// take part in the count and the mean but are not stored. Throws Failure for
// a file that cannot be opened, ends within its headers or holds a value
// that is not a number.
ComponentCount read_component(TextLayer& io, std::string_view name,
                              std::span<double> xr, std::string& head1);

// Subtracts the first sample from samples 1..nt (as far as xr holds them)
// and returns it, the offset.
double remove_offset(std::span<double> xr, int nt);

// Changes the sign of samples 1..nt (as far as xr holds them).
void negate_polarity(std::span<double> xr, int nt);

}  // namespace smproc

#endif  // SMPROC_RECORDS_RECORD_INPUT_H_
