/*
 * Reads a fixed-width name: characters go into a blank-filled field until the record ends or the
 * field fills, then the rest of the record is skipped.
 */
#include "text/reading/name_field.h"

#include <utility>

#include "text/layout.h"

namespace smproc {

ReadStatus read_name_field(CharSource& in, bool& end_flag, std::string& name) {
  if (end_flag) return ReadStatus::kReadStartEnd;
  std::string field(kNameFieldWidth, ' ');
  for (std::size_t i = 0; i < kNameFieldWidth; ++i) {
    const int c = in.get();
    if (c == CharSource::kLineEnd) {
      name = std::move(field);
      return ReadStatus::kDone;
    }
    if (c == CharSource::kEnd) {
      end_flag = true;
      return ReadStatus::kFmtEnd;
    }
    field[i] = static_cast<char>(c);
  }
  name = std::move(field);
  for (;;) {
    const int c = in.get();
    if (c == CharSource::kLineEnd) return ReadStatus::kDone;
    // Past a full field, the end of the input completes the read, and end_flag still stops the
    // next read at its start.
    if (c == CharSource::kEnd) {
      end_flag = true;
      return ReadStatus::kDone;
    }
  }
}

}  // namespace smproc
