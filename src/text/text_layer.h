// The text layer: the numbered channels through which every console line,
// answer, file record and file of one run passes, and the failure report.
//
// Console input and output are the layer's console streams (units 5 and 6);
// files go through its two file channels (units 10 and 11,
// text/file_channel.h). Failure reports go to the layer's error stream. Every
// record written ends with kLineEnd; a record is handed to its stream whole.
//
// A failure (malformed or missing input, a file that cannot be opened,
// written or cut) is thrown as a Failure carrying the report; the run's top
// level writes it with report_failure(), which also closes every open file,
// and then ends the process abnormally.
//
// Every layer is an object of its own: several can live in one process, each
// over its own streams and used by one thread. A layer can open its files
// relative to a folder other than the current one, and watch a stop
// request: once that holds a signal number, the layer's next statement
// throws an Interruption, and report_interruption() ends the run as that
// signal ends the process (its message, every open file written out, cut
// and closed).
#ifndef SMPROC_TEXT_TEXT_LAYER_H_
#define SMPROC_TEXT_TEXT_LAYER_H_

#include <fcntl.h>

#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/failure.h"
#include "text/file_channel.h"
#include "text/process/interruption.h"
#include "text/reading/byte_source.h"
#include "text/reading/char_source.h"
#include "text/reading/read_status.h"
#include "text/reading/read_target.h"
#include "text/unit.h"
#include "text/writing/byte_sink.h"
#include "text/writing/list_line.h"

namespace smproc {

// Where a layer opens its files and what it watches besides its input.
struct LayerSetting {
  // File names are taken relative to this folder (a descriptor open on it,
  // or AT_FDCWD for the current folder); reports show them as given.
  int folder = AT_FDCWD;
  // When not null: a signal number once the run is to end, else 0.
  const std::atomic<int>* stop = nullptr;
};

class TextLayer {
 public:
  TextLayer(ByteSource& console_in, ByteSink& console_out,
            ByteSink& console_err, LayerSetting setting = {});
  ~TextLayer();
  TextLayer(const TextLayer&) = delete;
  TextLayer& operator=(const TextLayer&) = delete;

  // Writes a list-style line on the console output or a file unit.
  void write_line(Unit unit, ListLine& line);
  // The two fixed-layout prompts on the console output.
  void write_opening_prompt();
  void write_name_prompt();
  // Writes complete row records (already rendered) on a file unit.
  // layout_text is what a failure report shows while they are written.
  void write_rows(Unit unit, std::string_view records,
                  std::string_view layout_text);

  // One list-style read on the console input or a file unit. Returns false
  // when the end of the input was met and has_end_branch is set (the caller
  // takes its end branch); throws Failure for every failure of the read.
  bool read(Unit unit, std::span<const ReadTarget> targets,
            bool has_end_branch);
  // Reads the name field on the console input.
  std::string read_name_field();

  // Opens a file on a file unit (see text/file_channel.h for the rules).
  void open(Unit unit, std::string_view name);
  // Closes the unit's file; when the last transfer was a write the file is
  // first cut at the current position.
  void close(Unit unit);
  // Closes every open file under the close rule (the orderly stop).
  void close_all();

  // Makes console output visible (done before every console read).
  void flush_console();

  // Writes the failure report on the error stream and closes every open
  // file, ignoring any further error.
  void report_failure(const Failure& failure);
  // The same for memory that could not be had ("allocate: Cannot allocate
  // memory"), naming the unit of the most recent statement; the report is
  // put together without allocating.
  void report_out_of_memory();
  // Writes the interruption's message on the error stream and closes every
  // open file under the close rule, ignoring any further error.
  void report_interruption(const Interruption& interruption);

  // Ends the run with the failure report of a console answer that was read
  // well but lies outside its sound range: first_line names the answer and
  // the rule, the other lines are those of the console input after the read.
  [[noreturn]] void refuse_answer(std::string first_line);

 private:
  // The file channel of a file unit. REQUIRES: unit is a file unit.
  FileChannel& channel(Unit unit);
  void begin_statement(Unit unit, bool writing,
                       std::optional<std::string_view> layout);
  // Throws the Interruption the stop request asks for, if any.
  void check_stop() const;
  [[noreturn]] void fail(std::string first_line, Unit unit,
                         const std::string* name);
  [[noreturn]] void fail(std::string first_line, const FileChannel& ch);
  void check(const ChannelError& error, const FileChannel& ch);
  // Fails for a console read that ended in anything but kDone, unless the
  // end of the input was met on a read with an end branch.
  void check_console_read(ReadStatus status);
  void put_console(std::string_view records);
  void put(FileChannel& ch, std::string_view records);

  const std::atomic<int>* stop_;
  ByteSink& console_out_;
  ByteSink& console_err_;
  CharSource console_chars_;
  bool console_end_ = false;  // end-of-input flag of the console input
  FileChannel spectrum_;
  FileChannel record_;
  Unit unit_ = Unit::kConsoleIn;  // unit of the most recent transfer statement
  bool writing_ = false;  // direction of the most recent transfer statement
  std::optional<std::string> layout_;  // current layout, when one is
};

}  // namespace smproc

#endif  // SMPROC_TEXT_TEXT_LAYER_H_
