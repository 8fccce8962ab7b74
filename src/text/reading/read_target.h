// One target of a list-style read: an int, a double or a text item.
#ifndef SMPROC_TEXT_READING_READ_TARGET_H_
#define SMPROC_TEXT_READING_READ_TARGET_H_

#include <cstddef>
#include <string>

namespace smproc {

struct ReadTarget {
  enum class Kind { kInteger, kReal, kText };
  Kind kind;
  int* integer = nullptr;       // kInteger
  double* real = nullptr;       // kReal
  std::string* text = nullptr;  // kText: stored padded/cut to text_length
  std::size_t text_length = 0;

  static ReadTarget of(int& v) {
    return {Kind::kInteger, &v, nullptr, nullptr, 0};
  }
  static ReadTarget of(double& v) {
    return {Kind::kReal, nullptr, &v, nullptr, 0};
  }
  static ReadTarget of(std::string& v, std::size_t length) {
    return {Kind::kText, nullptr, nullptr, &v, length};
  }
};

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_READ_TARGET_H_
