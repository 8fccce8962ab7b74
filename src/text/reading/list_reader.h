// The list-style read of console answers and record files.
//
// A list-style read fills its targets in order from the characters that
// follow, passing over blanks, tabs and line ends between values, and ends by
// skipping the rest of the record on which it stopped. A comma where a value
// is expected is a null value (the target keeps its value), a slash ends the
// read (this and later targets keep theirs), and "3*2.5" or "3*" repeat a
// value or a null value. The values themselves are read by the scanners
// (text/reading/scanners.h), a plain real number by the in-place fast path
// (text/reading/in_place_real.h) when the bytes it needs are at hand.
#ifndef SMPROC_TEXT_READING_LIST_READER_H_
#define SMPROC_TEXT_READING_LIST_READER_H_

#include <span>

#include "text/reading/char_source.h"
#include "text/reading/read_status.h"
#include "text/reading/read_target.h"

namespace smproc {

// One list-style read. end_flag is the channel's end-of-input flag: when it
// is already set the read meets the end at once; the read sets it when it
// meets the end of the input. With has_end_branch, meeting the end returns
// kEndReached; without it, meeting the end at the start gives kReadStartEnd,
// meeting it while a value is still needed kListInEnd, and meeting it while
// the rest of the last record is skipped returns kDone. A value directly
// followed by the end of the input (blanks and tabs aside) is complete: the
// read returns kDone and sets end_flag.
ReadStatus list_read(CharSource& in, bool& end_flag,
                     std::span<const ReadTarget> targets, bool has_end_branch);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_LIST_READER_H_
