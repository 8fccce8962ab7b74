// The text layer: the numbered channels through which every console line,
// answer, file record and file passes, the open and close rules of files,
// the failure report, and the interrupt handling.
//
// Channels: 5 console input, 6 console output, 10 "amp3.csv", 11 each record
// file in turn and later the waveform file. Failure reports and the
// interrupt message go to standard error. Every record written ends with a
// carriage return and a line feed; a record is handed to its stream whole.
//
// A failure (malformed or missing input, a file that cannot be opened,
// written or cut) is thrown as a Failure carrying the report; the run's top
// level writes it with report_failure(), which also closes every open file,
// and then ends the process abnormally.
//
// A failure report, line by line (each ending in CR LF):
//   invalid number: incomprehensible list input
//   apparent state: unit 5 (unnamed)
//   last format: list io                          (only while a layout is
//   current) lately reading sequential formatted external IO
#ifndef SMPROC_RUN_TEXT_LAYER_H_
#define SMPROC_RUN_TEXT_LAYER_H_

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "run/list_reader.h"
#include "run/text_format.h"

namespace smproc {

inline constexpr int kConsoleIn = 5;
inline constexpr int kConsoleOut = 6;
inline constexpr int kSpectrumUnit = 10;
inline constexpr int kRecordUnit = 11;

// The report of a failure, as the lines written on standard error.
class Failure : public std::runtime_error {
 public:
  explicit Failure(std::vector<std::string> lines)
      : std::runtime_error(lines.empty() ? "" : lines.front()),
        lines_(std::move(lines)) {}
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Where console output goes: records are handed over whole.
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

// Standard output through the buffer the interrupt handler can write out.
// Only one may exist at a time.
class StdoutSink : public ByteSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  bool put(std::string_view records) override;
  bool flush() override;
  std::string error_text() const override;
};

// Standard error, unbuffered: each record is written at once.
class StderrSink : public ByteSink {
 public:
  bool put(std::string_view records) override;
  bool flush() override { return true; }
};

// Installs the handlers of the console interrupt (SIGINT: "Interrupt") and
// of the termination request (SIGTERM: "Killed"): the message on standard
// error, every open output file written out, cut and closed, exit status 1.
void install_interrupt_handling();

class TextLayer {
 public:
  TextLayer(ByteSource& console_in, ByteSink& console_out,
            ByteSink& console_err);
  ~TextLayer();
  TextLayer(const TextLayer&) = delete;
  TextLayer& operator=(const TextLayer&) = delete;

  // Writes a list-style line on unit 6, 10 or 11.
  void write_line(int unit, ListLine& line);
  // The two fixed-layout prompts on unit 6.
  void write_opening_prompt();
  void write_name_prompt();
  // Writes complete row records (already rendered) on unit 10 or 11.
  // layout_text is what a failure report shows while they are written.
  void write_rows(int unit, std::string_view records,
                  std::string_view layout_text);

  // One list-style read on unit 5 or 11. Returns false when the end of the
  // input was met and has_end_branch is set (the caller takes its end
  // branch); throws Failure for every failure of the read.
  bool read(int unit, std::span<const ReadTarget> targets, bool has_end_branch);
  // Reads the 30-character name field on unit 5.
  std::string read_name_field();

  // Opens a file on unit 10 or 11: read-write, else read-only, else created
  // for writing only. The name's trailing blanks are removed; an empty name
  // is refused.
  void open(int unit, std::string_view name);
  // Closes the unit's file; when the last transfer was a write the file is
  // first cut at the current position.
  void close(int unit);
  // Closes every open file under the close rule (the orderly stop).
  void close_all();

  // Makes console output visible (done before every console read).
  void flush_console();

  // Writes the failure report on standard error and closes every open file,
  // ignoring any further error.
  void report_failure(const Failure& failure);

  // Ends the run with the failure report of a console answer that was read
  // well but lies outside its sound range: first_line names the answer and
  // the rule, the other lines are those of unit 5 after the read.
  [[noreturn]] void refuse_answer(std::string first_line);

 private:
  struct Channel;
  Channel& channel(int unit);
  void begin_statement(bool writing, std::optional<std::string_view> layout);
  [[noreturn]] void fail(std::string first_line, const Channel& ch);
  [[noreturn]] void fail_console(int unit, std::string first_line);
  // Fails for a console read that ended in anything but kDone, unless the
  // end of the input was met on a read with an end branch.
  void check_console_read(ReadStatus status);
  void put_console(std::string_view records);
  void put(Channel& ch, std::string_view records);
  // Reopens the channel's file for reading and writing at the same
  // position; false (errno set) when that fails.
  bool reopen_read_write(Channel& ch);
  void prepare_read(Channel& ch);
  void prepare_write(Channel& ch);
  void close_channel(Channel& ch, bool report_errors);

  ByteSink& console_out_;
  ByteSink& console_err_;
  CharSource console_chars_;
  bool console_end_ = false;  // end-of-input flag of unit 5
  std::vector<Channel> files_;
  bool writing_ = false;  // direction of the most recent transfer statement
  std::optional<std::string> layout_;  // current layout, when one is
};

}  // namespace smproc

#endif  // SMPROC_RUN_TEXT_LAYER_H_
