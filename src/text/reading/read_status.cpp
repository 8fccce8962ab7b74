/*
 * Maps each read status to the first line of its failure report; the two statuses that are not
 * failures get an empty string.
 */
#include "text/reading/read_status.h"

namespace smproc {

std::string_view read_status_text(ReadStatus status) {
  switch (status) {
    case ReadStatus::kDone:
    case ReadStatus::kEndReached:
      return "";
    case ReadStatus::kInvalidNumber:
      return "invalid number: incomprehensible list input";
    case ReadStatus::kInvalidInteger:
      return "invalid integer: read unexpected character";
    case ReadStatus::kIntegerOverflow:
      return "invalid integer: integer overflow";
    case ReadStatus::kExponentField:
      return "exponent field: incomprehensible list input";
    case ReadStatus::kBadRepetition:
      return "bad repetition count: incomprehensible list input";
    case ReadStatus::kListInEnd:
      return "list in: end of file";
    case ReadStatus::kReadStartEnd:
      return "read start: end of file";
    case ReadStatus::kFmtEnd:
      return "fmt: end of file";
  }
  // Reached only for a value outside the enumerators, which the switch cannot name; such a value
  // gets no report text.
  return "";
}

}  // namespace smproc
