// How a read ended, and the first line of the failure report of each way a
// read can fail.
#ifndef SMPROC_TEXT_READING_READ_STATUS_H_
#define SMPROC_TEXT_READING_READ_STATUS_H_

#include <string_view>

namespace smproc {

// Everything after kEndReached is a failure of the read.
enum class ReadStatus {
  kDone,             // returned normally
  kEndReached,       // the end of the input was met: take the end branch
  kInvalidNumber,    // "invalid number: incomprehensible list input"
  kInvalidInteger,   // "invalid integer: read unexpected character"
  kIntegerOverflow,  // "invalid integer: integer overflow"
  kExponentField,    // "exponent field: incomprehensible list input"
  kBadRepetition,    // "bad repetition count: incomprehensible list input"
  kListInEnd,        // "list in: end of file"
  kReadStartEnd,     // "read start: end of file"
  kFmtEnd,           // "fmt: end of file"
};

// The first line of the failure report for a failed read status.
std::string_view read_status_text(ReadStatus status);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_READ_STATUS_H_
