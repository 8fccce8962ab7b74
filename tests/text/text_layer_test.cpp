// Tests of the text layer driven in-process: the open semantics and close
// rule on real files, the failure reports of console reads and opens, and a
// console read from a real pipe.
#include "text/text_layer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "text/process/interrupt.h"
#include "text/process/output_slot.h"

namespace smproc {
namespace {

namespace fs = std::filesystem;
using testing::InScratchDir;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

using Lines = std::vector<std::string>;

// A text layer over console input held in memory, console output and
// error collected in strings.
struct Layer {
  explicit Layer(std::string_view console_text = "") : in(console_text) {}

  MemorySource in;
  StringSink out;
  StringSink err;
  TextLayer io{in, out, err};
};

// The failure that f throws, or nothing (and a test failure) when it throws
// none.
template <typename F>
std::optional<Failure> failure_of(F&& f) {
  try {
    f();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no Failure was thrown";
  return std::nullopt;
}

template <typename F>
Lines report_of(F&& f) {
  const std::optional<Failure> failure = failure_of(f);
  return failure ? failure->lines() : Lines{};
}

// A name as the program holds it: padded with blanks to 30 characters.
std::string field30(std::string_view name) {
  std::string padded(name);
  padded.resize(30, ' ');
  return padded;
}

int read_integer(TextLayer& io) {
  int value = -999;
  const std::array<ReadTarget, 1> targets{ReadTarget::of(value)};
  io.read(Unit::kConsoleIn, targets, false);
  return value;
}

constexpr const char* kLatelyReading =
    "lately reading sequential formatted external IO";
constexpr const char* kLatelyWriting =
    "lately writing sequential formatted external IO";

// --- Open semantics and close rule -----------------------------------------

TEST(TextLayerOpenTest, OutputFileHoldsExactlyWhatWasWritten) {
  struct Case {
    const char* label;
    std::optional<std::string> before;  // nothing: the file is missing
    const char* line;                   // a text item, or none
    std::string after;
  };
  const Case cases[] = {
      {"existing longer file cut at close", std::string(300, '#') + "\r\n",
       "time(s)", " time(s)\r\n"},
      {"existing shorter file overwritten", "ab", "time(s),NS,EW,UD",
       " time(s),NS,EW,UD\r\n"},
      {"missing file created", std::nullopt, "time(s)", " time(s)\r\n"},
      {"missing file created empty", std::nullopt, nullptr, ""},
  };
  for (const Case& c : cases) {
    InScratchDir scratch;
    if (c.before) write_file("out.csv", *c.before);
    {
      Layer layer;
      layer.io.open(Unit::kRecord, field30("out.csv"));
      if (c.line != nullptr) {
        ListLine line;
        line.text(c.line);
        layer.io.write_line(Unit::kRecord, line);
      }
      layer.io.close(Unit::kRecord);
    }
    ASSERT_TRUE(fs::is_regular_file("out.csv")) << c.label;
    EXPECT_EQ(read_file("out.csv"), c.after) << c.label;
  }
}

TEST(TextLayerOpenTest, RowsAfterTheHeadingAreCutToo) {
  InScratchDir scratch;
  write_file("amp3.csv", std::string(1000, 'x'));
  Layer layer;
  layer.io.open(Unit::kSpectrum, "amp3.csv");
  ListLine heading;
  heading.text("frequency(Hz),").real(0.0);
  layer.io.write_line(Unit::kSpectrum, heading);
  layer.io.write_rows(Unit::kSpectrum, "row 1\r\nrow 2\r\n", "(rows)");
  layer.io.close(Unit::kSpectrum);
  EXPECT_EQ(read_file("amp3.csv"), " frequency(Hz),  0.\r\nrow 1\r\nrow 2\r\n");
}

// Layers are objects of their own: two in one process, their files open at
// the same time, each keep their own channels and console.
TEST(TextLayerInstancesTest, TwoLayersKeepTheirFilesApart) {
  InScratchDir scratch;
  Layer first("1\n");
  Layer second("2\n");
  first.io.open(Unit::kRecord, field30("first.csv"));
  second.io.open(Unit::kRecord, field30("second.csv"));
  for (Layer* layer : {&first, &second}) {
    const int answer = read_integer(layer->io);
    ListLine to_file, to_console;
    to_file.text("answer").integer(answer);
    to_console.text("answer").integer(answer);
    layer->io.write_line(Unit::kRecord, to_file);
    layer->io.write_line(Unit::kConsoleOut, to_console);
  }
  first.io.close(Unit::kRecord);
  second.io.close(Unit::kRecord);
  EXPECT_EQ(read_file("first.csv"), " answer 1\r\n");
  EXPECT_EQ(read_file("second.csv"), " answer 2\r\n");
  EXPECT_EQ(first.out.text(), " answer 1\r\n");
  EXPECT_EQ(second.out.text(), " answer 2\r\n");
}

// The interrupt handler's table of output slots is bounded: registering
// beyond it is refused, and a place becomes free again when its slot goes.
TEST(TextLayerInstancesTest, SlotTableRefusesWhenFullAndFreesPlaces) {
  std::vector<std::unique_ptr<OutputSlot>> slots;
  for (;;) {
    auto slot = std::make_unique<OutputSlot>(OutputSlot::Kind::kFile);
    try {
      register_slot(*slot);
    } catch (const std::length_error&) {
      break;
    }
    slots.push_back(std::move(slot));
    ASSERT_LE(slots.size(), kMaxRegisteredSlots);
  }
  EXPECT_FALSE(slots.empty());
  unregister_slot(*slots.back());
  OutputSlot again(OutputSlot::Kind::kFile);
  EXPECT_NO_THROW(register_slot(again));
  unregister_slot(again);
  slots.pop_back();
  for (auto& slot : slots) unregister_slot(*slot);
}

TEST(TextLayerOpenTest, FileOnlyReadIsLeftUnchanged) {
  InScratchDir scratch;
  const std::string content =
      "Header one\r\nsecond header\r\n1 2 3 4 5\r\n6 7 8 9 10\r\n";
  write_file("qm_velardNS", content);
  {
    Layer layer;
    layer.io.open(Unit::kRecord, field30("qm_velardNS"));
    std::string head(40, ' ');
    const std::array<ReadTarget, 1> header{ReadTarget::of(head, 40)};
    EXPECT_TRUE(layer.io.read(Unit::kRecord, header, false));
    std::string expected = "Header";
    expected.resize(40, ' ');
    EXPECT_EQ(head, expected);
    // Closed in the middle of the file: nothing may be cut.
    layer.io.close(Unit::kRecord);
  }
  EXPECT_EQ(fs::file_size("qm_velardNS"), content.size());
  EXPECT_EQ(read_file("qm_velardNS"), content);
}

TEST(TextLayerOpenTest, BlankNameIsRefused) {
  InScratchDir scratch;
  // Worked example 6: an empty line at the name prompt.
  Layer layer("\n");
  const std::string name = layer.io.read_name_field();
  EXPECT_EQ(name, std::string(30, ' '));
  EXPECT_EQ(report_of([&] { layer.io.open(Unit::kRecord, name); }),
            (Lines{"open: null file name", "apparent state: unit 11 named ",
                   kLatelyReading}));
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST(TextLayerOpenTest, PathThroughRegularFileIsRefused) {
  InScratchDir scratch;
  write_file("file", "x");
  Layer layer;
  // Opening leaves the direction and the layout of the last transfer (this
  // console line) as they are.
  ListLine line;
  line.text("before");
  layer.io.write_line(Unit::kConsoleOut, line);
  EXPECT_EQ(
      report_of([&] { layer.io.open(Unit::kRecord, field30("file/x")); }),
      (Lines{"open: Not a directory", "apparent state: unit 11 named file/x",
             "last format: list io", kLatelyWriting}));
  EXPECT_EQ(layer.out.text(), " before\r\n");
}

TEST(TextLayerOpenTest, HeadingWriteToDirectoryFails) {
  InScratchDir scratch;
  fs::create_directory("amp3.csv");
  Layer layer;
  // A directory opens for reading only; the first write then fails.
  layer.io.open(Unit::kSpectrum, "amp3.csv");
  const std::optional<Failure> failure = failure_of([&] {
    ListLine heading;
    heading.text("frequency(Hz),").real(0.0);
    layer.io.write_line(Unit::kSpectrum, heading);
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->lines(), (Lines{"list output start: can't write file",
                                     "apparent state: unit 10 named amp3.csv",
                                     "last format: list io", kLatelyWriting}));

  layer.io.report_failure(*failure);
  EXPECT_EQ(layer.err.text(),
            "list output start: can't write file\r\n"
            "apparent state: unit 10 named amp3.csv\r\n"
            "last format: list io\r\n"
            "lately writing sequential formatted external IO\r\n");
  EXPECT_TRUE(fs::is_directory("amp3.csv"));
  EXPECT_TRUE(fs::is_empty("amp3.csv"));
}

// --- Console reads -----------------------------------------------------------

TEST(TextLayerConsoleTest, IntegerQuestionFailureReports) {
  struct Case {
    const char* input;
    int good_reads;  // single-integer reads that succeed first
    const char* first_line;
  };
  const Case cases[] = {
      // The worked examples.
      {"y\n", 0, "invalid number: incomprehensible list input"},
      {"1.5\n", 0, "invalid integer: read unexpected character"},
      {"", 0, "list in: end of file"},
      // Blank lines are passed over before the end is met.
      {"\n \t\r\n", 0, "list in: end of file"},
      // The end met after a complete line: while a value is needed.
      {"1\n", 1, "list in: end of file"},
      // The end met right after the value or while skipping the rest of
      // the line: the next read meets it at its start.
      {"1", 1, "read start: end of file"},
      {"1 x", 1, "read start: end of file"},
  };
  for (const Case& c : cases) {
    Layer layer(c.input);
    for (int i = 0; i < c.good_reads; ++i) {
      EXPECT_EQ(read_integer(layer.io), 1) << c.input;
    }
    EXPECT_EQ(report_of([&] { read_integer(layer.io); }),
              (Lines{c.first_line, "apparent state: unit 5 (unnamed)",
                     "last format: list io", kLatelyReading}))
        << "input \"" << c.input << "\"";
  }
}

TEST(TextLayerConsoleTest, ReadWithoutTargetsReturnsAtTheEnd) {
  // The final read of the run: the end met while skipping is no failure,
  // but a read after it meets the end at its start.
  Layer layer("1\n");
  EXPECT_EQ(read_integer(layer.io), 1);
  EXPECT_TRUE(layer.io.read(Unit::kConsoleIn, {}, false));
  EXPECT_EQ(
      report_of([&] { layer.io.read(Unit::kConsoleIn, {}, false); }),
      (Lines{"read start: end of file", "apparent state: unit 5 (unnamed)",
             "last format: list io", kLatelyReading}));
}

TEST(TextLayerConsoleTest, NameFieldReports) {
  struct Case {
    const char* input;
    int good_reads;  // single-integer reads before the name field
    const char* first_line;
  };
  const Case cases[] = {
      {"wave.csv", 0, "fmt: end of file"},
      {"", 0, "fmt: end of file"},
      {"1", 1, "read start: end of file"},
  };
  for (const Case& c : cases) {
    Layer layer(c.input);
    for (int i = 0; i < c.good_reads; ++i) read_integer(layer.io);
    EXPECT_EQ(report_of([&] { layer.io.read_name_field(); }),
              (Lines{c.first_line, "apparent state: unit 5 (unnamed)",
                     "last format: (A30)", kLatelyReading}))
        << "input \"" << c.input << "\"";
  }
}

TEST(TextLayerConsoleTest, NameFieldOfThirtyCharactersWithoutLineEnd) {
  // The name is used; the next read meets the end at its start, and the
  // name field's layout is no longer current.
  Layer layer("  thirty-one-character-name.csv");
  EXPECT_EQ(layer.io.read_name_field(), "  thirty-one-character-name.cs");
  EXPECT_EQ(
      report_of([&] { layer.io.read(Unit::kConsoleIn, {}, false); }),
      (Lines{"read start: end of file", "apparent state: unit 5 (unnamed)",
             "last format: list io", kLatelyReading}));
}

TEST(TextLayerConsoleTest, ReadFromPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The answer arrives in two pieces, the line end in the second.
  std::thread writer([fd = fds[1]] {
    EXPECT_EQ(::write(fd, "\n  4", 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(::write(fd, "2 7\r\n", 5), 5);
    ::close(fd);
  });
  FdSource in(fds[0]);
  StringSink out, err;
  {
    TextLayer io(in, out, err);
    EXPECT_EQ(read_integer(io), 42);
    EXPECT_EQ(report_of([&] { read_integer(io); }),
              (Lines{"list in: end of file", "apparent state: unit 5 (unnamed)",
                     "last format: list io", kLatelyReading}));
  }
  writer.join();
  ::close(fds[0]);
}

// ---- Layers in a folder of their own, with a stop request ------------------

namespace folder_and_stop {

// A layer that opens its files in `folder` (not the current folder) and
// watches `stop`.
struct FolderLayer {
  FolderLayer(const fs::path& folder, const std::atomic<int>& stop)
      : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)),
        io(in, out, err, {fd, &stop}) {}
  ~FolderLayer() { ::close(fd); }

  MemorySource in{""};
  StringSink out;
  StringSink err;
  int fd;
  TextLayer io;
};

TEST(TextLayerFolderTest, OpensInItsFolderAndEndsAtTheStopRequestLikeASignal) {
  InScratchDir cwd;
  ScratchDir folder;
  const std::string old_text = std::string(5000, 'o') + "\r\n";
  const struct {
    const char* what;
    int signal;
    bool write_first;  // a record written before the stop
    const char* message;
    std::string file;  // the file afterwards
  } cases[] = {
      {"interrupt after a write: cut after it", SIGINT, true, "Interrupt\r\n",
       " first\r\n"},
      {"termination after a write", SIGTERM, true, "Killed\r\n", " first\r\n"},
      {"interrupt before any write: left as it was", SIGINT, false,
       "Interrupt\r\n", old_text},
  };
  for (const auto& c : cases) {
    write_file(folder.path() / "out.csv", old_text);
    std::atomic<int> stop{0};
    FolderLayer layer(folder.path(), stop);
    layer.io.open(Unit::kSpectrum, "out.csv   ");
    ListLine first;
    first.text("first");
    if (c.write_first) layer.io.write_line(Unit::kSpectrum, first);
    stop.store(c.signal);
    ListLine second;
    second.text("second");
    try {
      layer.io.write_line(Unit::kSpectrum, second);
      ADD_FAILURE() << c.what << ": no Interruption";
    } catch (const Interruption& interruption) {
      EXPECT_EQ(interruption.signal(), c.signal) << c.what;
      layer.io.report_interruption(interruption);
    }
    EXPECT_EQ(layer.err.text(), c.message) << c.what;
    EXPECT_EQ(read_file(folder.path() / "out.csv"), c.file) << c.what;
    EXPECT_FALSE(fs::exists(cwd.path() / "out.csv")) << c.what;
  }
}

}  // namespace folder_and_stop

}  // namespace
}  // namespace smproc
