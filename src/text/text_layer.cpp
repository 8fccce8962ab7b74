/*
 * Every console and file transfer passes through one layer object. Each statement first calls
 * begin_statement(), which checks the stop request and records the unit, direction and layout.
 * Whole records then go to the console sink or a file channel. On any error, fail() throws a
 * Failure whose report describes that recorded statement, so the state must be set before the
 * transfer. The report_ methods end a run: they write to the error sink and close both files
 * quietly.
 */
#include "text/text_layer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "text/layout.h"
#include "text/reading/list_reader.h"
#include "text/reading/name_field.h"

namespace smproc {

// Both file channels open names relative to the setting's folder; the console input is read
// through a character source over the given byte source.
TextLayer::TextLayer(ByteSource& console_in, ByteSink& console_out,
                     ByteSink& console_err, LayerSetting setting)
    : stop_(setting.stop),
      console_out_(console_out),
      console_err_(console_err),
      console_chars_(console_in),
      spectrum_(Unit::kSpectrum, setting.folder),
      record_(Unit::kRecord, setting.folder) {}

// Closing quietly keeps any error inside the destructor; close_all() is the path that checks each
// close result.
TextLayer::~TextLayer() {
  spectrum_.close_quietly();
  record_.close_quietly();
}

// Console units fall through to the logic_error, so unit 6 gives "unit 6 is not a file unit".
FileChannel& TextLayer::channel(Unit unit) {
  switch (unit) {
    case Unit::kSpectrum:
      return spectrum_;
    case Unit::kRecord:
      return record_;
    case Unit::kConsoleIn:
    case Unit::kConsoleOut:
      break;
  }
  throw std::logic_error("unit " + std::to_string(unit_number(unit)) +
                         " is not a file unit");
}

// A null pointer means nothing is watched; any nonzero value loaded is taken as the signal number
// to throw.
void TextLayer::check_stop() const {
  if (stop_ == nullptr) return;
  const int signal = stop_->load(std::memory_order_relaxed);
  if (signal != 0) throw Interruption(signal);
}

// The stop check comes before any I/O of the statement. The layout is copied into owned storage so
// it stays valid after the caller's view is gone, for fail() and report_out_of_memory() to show.
void TextLayer::begin_statement(Unit unit, bool writing,
                                std::optional<std::string_view> layout) {
  check_stop();
  unit_ = unit;
  writing_ = writing;
  if (layout) {
    layout_ = std::string(*layout);
  } else {
    layout_.reset();
  }
}

// The report takes the given unit and name (null for console units) with the recorded layout and
// direction.
void TextLayer::fail(std::string first_line, Unit unit,
                     const std::string* name) {
  std::optional<std::string_view> layout;
  if (layout_) layout = *layout_;
  throw make_failure(std::move(first_line), {unit, name, layout, writing_});
}

void TextLayer::fail(std::string first_line, const FileChannel& ch) {
  fail(std::move(first_line), ch.unit(), &ch.name());
}

// A ChannelError that tests true holds the text that becomes the report's first line.
void TextLayer::check(const ChannelError& error, const FileChannel& ch) {
  if (error) fail(*error, ch);
}

void TextLayer::put_console(std::string_view records) {
  if (!console_out_.put(records)) {
    fail("write: " + console_out_.error_text(), Unit::kConsoleOut, nullptr);
  }
}

void TextLayer::put(FileChannel& ch, std::string_view records) {
  check(ch.put(records), ch);
}

void TextLayer::write_line(Unit unit, ListLine& line) {
  begin_statement(unit, true, "list io");
  // The line's text is taken once, then goes either to the console sink or to the unit's file
  // channel.
  std::string records = line.finish();
  if (unit == Unit::kConsoleOut) {
    put_console(records);
    return;
  }
  put(channel(unit), records);
}

void TextLayer::write_opening_prompt() {
  begin_statement(Unit::kConsoleOut, true,
                  "(1X/'Enter input file of waveform data (NS)')");
  std::string records;
  records.append(kLineEnd);
  records.append("Enter input file of waveform data (NS)");
  records.append(kLineEnd);
  put_console(records);
  // Clearing the layout keeps it out of a later failure report from a step that starts no
  // statement of its own, such as close().
  layout_.reset();
}

void TextLayer::write_name_prompt() {
  begin_statement(
      Unit::kConsoleOut, true,
      "(/1X'Enter output file name of waveform (csv format file)')");
  std::string records;
  records.append(kLineEnd);
  records.append(" Enter output file name of waveform (csv format file)");
  records.append(kLineEnd);
  put_console(records);
  layout_.reset();
}

void TextLayer::write_rows(Unit unit, std::string_view records,
                           std::string_view layout_text) {
  begin_statement(unit, true, layout_text);
  put(channel(unit), records);
  layout_.reset();
}

void TextLayer::flush_console() {
  if (!console_out_.flush()) {
    fail("write: " + console_out_.error_text(), Unit::kConsoleOut, nullptr);
  }
}

// A read error of the source wins over the status. Only kEndReached passes; any other status fails
// with its text as the first line.
void TextLayer::check_console_read(ReadStatus status) {
  if (console_chars_.failed()) {
    fail("read: " + console_chars_.error_text(), Unit::kConsoleIn, nullptr);
  }
  if (status != ReadStatus::kEndReached) {
    fail(std::string(read_status_text(status)), Unit::kConsoleIn, nullptr);
  }
}

// Console output is flushed first so a pending prompt is visible before the read waits.
bool TextLayer::read(Unit unit, std::span<const ReadTarget> targets,
                     bool has_end_branch) {
  begin_statement(unit, false, "list io");
  if (unit == Unit::kConsoleIn) {
    flush_console();
    ReadStatus status =
        list_read(console_chars_, console_end_, targets, has_end_branch);
    if (status == ReadStatus::kDone) return true;
    check_console_read(status);
    return false;
  }
  FileChannel& ch = channel(unit);
  // The channel is prepared for reading before list_read uses its characters and end flag.
  check(ch.prepare_read(), ch);
  ReadStatus status =
      list_read(ch.chars(), ch.end_flag(), targets, has_end_branch);
  if (status == ReadStatus::kDone) return true;
  // As on the console, a source error takes precedence over the status; kEndReached then returns
  // false for the caller's end branch.
  if (ch.chars().failed()) fail("read: " + ch.chars().error_text(), ch);
  if (status == ReadStatus::kEndReached) return false;
  fail(std::string(read_status_text(status)), ch);
}

std::string TextLayer::read_name_field() {
  begin_statement(Unit::kConsoleIn, false, "(A30)");
  flush_console();
  std::string name;
  ReadStatus status =
      smproc::read_name_field(console_chars_, console_end_, name);
  // kEndReached also passes here, so the name is returned as it stands when the end of input was
  // met.
  if (status != ReadStatus::kDone) check_console_read(status);
  layout_.reset();
  return name;
}

// No statement is begun, so unit_, writing_ and layout_ keep the previous statement's values; only
// the stop request is checked.
void TextLayer::open(Unit unit, std::string_view name) {
  check_stop();
  FileChannel& ch = channel(unit);
  check(ch.open(name), ch);
}

void TextLayer::close(Unit unit) {
  FileChannel& ch = channel(unit);
  check(ch.close(), ch);
}

// The first failing close throws, leaving the later close and the console flush undone.
void TextLayer::close_all() {
  check(spectrum_.close(), spectrum_);
  check(record_.close(), record_);
  flush_console();
}

void TextLayer::refuse_answer(std::string first_line) {
  fail(std::move(first_line), Unit::kConsoleIn, nullptr);
}

// The result of the console flush is ignored, and so are the error write and the quiet closes.
void TextLayer::report_failure(const Failure& failure) {
  console_out_.flush();
  std::string records;
  for (const std::string& line : failure.lines()) {
    records.append(line);
    records.append(kLineEnd);
  }
  console_err_.put(records);
  spectrum_.close_quietly();
  record_.close_quietly();
}

// Nothing here allocates: the first line is built in a fixed array, and format_report fills a
// fixed buffer and returns the length used. channel() is called only for file units because it
// throws for console ones.
void TextLayer::report_out_of_memory() {
  const bool file = unit_ == Unit::kSpectrum || unit_ == Unit::kRecord;
  std::optional<std::string_view> layout;
  if (layout_) layout = *layout_;
  // "allocate: " and the system's text, in place.
  char first[128] = "allocate: ";
  // The bound leaves room for the terminating null: with "allocate: " taking 10 bytes, at most 117
  // more characters are appended.
  std::strncat(first, std::strerror(ENOMEM),
               sizeof first - std::strlen(first) - 1);
  char report[512];
  const std::size_t n = format_report(
      first, {unit_, file ? &channel(unit_).name() : nullptr, layout, writing_},
      report, sizeof report);
  console_out_.flush();
  console_err_.put(std::string_view(report, n));
  spectrum_.close_quietly();
  record_.close_quietly();
}

// Console output is flushed first; the message ends with kLineEnd and goes out in one put.
void TextLayer::report_interruption(const Interruption& interruption) {
  console_out_.flush();
  std::string records(interruption_message(interruption.signal()));
  records.append(kLineEnd);
  console_err_.put(records);
  spectrum_.close_quietly();
  record_.close_quietly();
}

}  // namespace smproc
