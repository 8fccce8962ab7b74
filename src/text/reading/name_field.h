// The 30-character name field the waveform file's name is read from.
#ifndef SMPROC_TEXT_READING_NAME_FIELD_H_
#define SMPROC_TEXT_READING_NAME_FIELD_H_

#include <string>

#include "text/reading/char_source.h"
#include "text/reading/read_status.h"

namespace smproc {

// Takes the first kNameFieldWidth characters of one record as they stand
// (padded with blanks when the record is shorter), then skips the rest of
// the record. Returns kFmtEnd when the input ends before kNameFieldWidth
// characters or a line end, kReadStartEnd when end_flag is already set.
ReadStatus read_name_field(CharSource& in, bool& end_flag, std::string& name);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_NAME_FIELD_H_
