// Where console output and failure reports go: records are handed over
// whole.
#ifndef SMPROC_TEXT_WRITING_BYTE_SINK_H_
#define SMPROC_TEXT_WRITING_BYTE_SINK_H_

#include <memory>
#include <string>
#include <string_view>

#include "text/process/output_slot.h"

namespace smproc {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes one or more complete records. Returns false on a write error.
  virtual bool put(std::string_view records) = 0;
  // Makes everything taken so far visible. Returns false on a write error.
  virtual bool flush() = 0;
  virtual std::string error_text() const { return {}; }
};

// Collects everything in memory (tests, fuzzing).
class StringSink : public ByteSink {
 public:
  bool put(std::string_view records) override {
    text_.append(records);
    return true;
  }
  bool flush() override { return true; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Standard output through a buffer the interrupt handler can write out.
class StdoutSink : public ByteSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  StdoutSink(const StdoutSink&) = delete;
  StdoutSink& operator=(const StdoutSink&) = delete;
  bool put(std::string_view records) override;
  bool flush() override;
  std::string error_text() const override;

 private:
  std::unique_ptr<OutputSlot> slot_;
  int errno_ = 0;
};

// Standard error, unbuffered: each record is written at once.
class StderrSink : public ByteSink {
 public:
  bool put(std::string_view records) override;
  bool flush() override { return true; }
};

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_BYTE_SINK_H_
