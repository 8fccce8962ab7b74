// Where the bytes of an input channel come from.
#ifndef SMPROC_TEXT_READING_BYTE_SOURCE_H_
#define SMPROC_TEXT_READING_BYTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace smproc {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buf. Returns the count read, 0 at the end of the
  // input, or -1 on an error (then error_text() says which).
  virtual std::ptrdiff_t read(char* buf, std::size_t n) = 0;
  virtual std::string error_text() const { return {}; }
};

// A ByteSource over bytes held in memory (tests, fuzzing).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override;

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A ByteSource over a file descriptor (console input, record files).
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override;
  std::string error_text() const override;

 private:
  int fd_;
  int errno_ = 0;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_BYTE_SOURCE_H_
