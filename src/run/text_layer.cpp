#include "run/text_layer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace smproc {
namespace {

// The state of one buffered output stream that the interrupt handler may
// need: the handler runs between any two instructions of the program, so
// everything it reads is atomic, the buffer never moves, and the bytes below
// `pending` are complete records that stay unchanged until written out.
//
// Writing out a regular file happens with the signals blocked, so the
// handler sees it either not begun or done. Pipes and terminals can block a
// write for as long as their reader likes; an interrupt must still end the
// program then, so their writes run unblocked and record their progress in
// `written`, from which the handler goes on.
constexpr std::size_t kSlotSize = 1 << 17;
struct OutputSlot {
  std::atomic<int> fd{-1};
  std::atomic<bool> regular{false};     // fd is a regular file
  std::atomic<bool> wrote_last{false};  // the last transfer was a write
  std::atomic<std::size_t> pending{0};  // bytes collected in data
  std::atomic<std::size_t> written{0};  // of those, bytes already written
  char data[kSlotSize];
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// Slot 0: standard output; slots 1 and 2: the files of units 10 and 11.
OutputSlot g_slots[3];

OutputSlot& slot_of_unit(int unit) {
  return unit == kSpectrumUnit ? g_slots[1] : g_slots[2];
}

bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Blocks the interrupt and termination signals while it lives (when asked
// to), so that the handler never sees a half-done write, open or close.
class SignalBlock {
 public:
  explicit SignalBlock(bool block = true) : active_(block) {
    if (!active_) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() {
    if (active_) sigprocmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  bool active_;
  sigset_t old_;
};

// Writes all n bytes; returns false with errno set on an error. `progress`,
// when given, is advanced after every piece that reached the stream.
bool write_all(int fd, const char* p, std::size_t n,
               std::atomic<std::size_t>* progress = nullptr) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    if (progress != nullptr) progress->fetch_add(static_cast<std::size_t>(k));
  }
  return true;
}

// Writes out the slot's collected records. Returns false with errno set.
bool flush_slot(OutputSlot& slot) {
  const bool regular = slot.regular.load();
  SignalBlock block(regular);
  const std::size_t n = slot.pending.load();
  const std::size_t done = slot.written.load();
  bool ok = n <= done || write_all(slot.fd.load(), slot.data + done, n - done,
                                   regular ? nullptr : &slot.written);
  const int saved = errno;
  // `pending` first: in between, the handler finds nothing left to write.
  slot.pending.store(0);
  slot.written.store(0);
  errno = saved;
  return ok;
}

// Collects records in the slot, writing out when the buffer is full.
bool put_slot(OutputSlot& slot, std::string_view records) {
  std::size_t n = slot.pending.load();
  if (records.size() > kSlotSize - n) {
    if (!flush_slot(slot)) return false;
    n = 0;
    if (records.size() > kSlotSize) {
      SignalBlock block(slot.regular.load());
      return write_all(slot.fd.load(), records.data(), records.size());
    }
  }
  std::memcpy(slot.data + n, records.data(), records.size());
  slot.pending.store(n + records.size());
  return true;
}

// Cuts the file at the current position when it is longer. Only
// async-signal-safe calls. Returns false when the cut fails.
bool cut_at_position(int fd) {
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  struct stat st;
  if (pos < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if (st.st_size <= pos) return true;
  return ::ftruncate(fd, pos) == 0;
}

// From the interrupt handler: writes out what the slot still holds. A pipe
// or terminal whose reader has stopped must not hold the program, so such a
// stream is written without waiting, once.
void write_out_from_handler(OutputSlot& slot) {
  const int fd = slot.fd.load();
  const std::size_t n = slot.pending.load();
  const std::size_t done = slot.written.load();
  if (fd < 0 || n <= done) return;
  if (slot.regular.load()) {
    write_all(fd, slot.data + done, n - done);
    return;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  (void)!::write(fd, slot.data + done, n - done);
  ::fcntl(fd, F_SETFL, flags);
}

void on_signal(int sig) {
  const char* text = sig == SIGINT ? "Interrupt\r\n" : "Killed\r\n";
  write_out_from_handler(g_slots[0]);
  write_all(2, text, std::strlen(text));
  for (int s = 1; s < 3; ++s) {
    OutputSlot& slot = g_slots[s];
    const int fd = slot.fd.load();
    if (fd < 0) continue;
    write_out_from_handler(slot);
    if (slot.wrote_last.load()) cut_at_position(fd);
    ::close(fd);
  }
  ::_exit(1);
}

std::string system_text(int err) { return std::strerror(err); }

std::string trim_trailing_blanks(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{}
                                                   : name.substr(0, end + 1));
}

}  // namespace

void install_interrupt_handling() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigfillset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// --- Console streams -------------------------------------------------------

std::ptrdiff_t FdSource::read(char* buf, std::size_t n) {
  for (;;) {
    ssize_t k = ::read(fd_, buf, n);
    if (k >= 0) return k;
    if (errno == EINTR) continue;
    errno_ = errno;
    return -1;
  }
}

std::string FdSource::error_text() const { return system_text(errno_); }

namespace {
int g_stdout_errno = 0;
}  // namespace

StdoutSink::StdoutSink() {
  g_slots[0].pending.store(0);
  g_slots[0].written.store(0);
  g_slots[0].regular.store(is_regular_file(1));
  g_slots[0].fd.store(1);
}

StdoutSink::~StdoutSink() {
  flush();
  g_slots[0].fd.store(-1);
}

bool StdoutSink::put(std::string_view records) {
  if (put_slot(g_slots[0], records)) return true;
  g_stdout_errno = errno;
  return false;
}

bool StdoutSink::flush() {
  if (flush_slot(g_slots[0])) return true;
  g_stdout_errno = errno;
  return false;
}

std::string StdoutSink::error_text() const {
  return system_text(g_stdout_errno);
}

bool StderrSink::put(std::string_view records) {
  return write_all(2, records.data(), records.size());
}

// --- Channels --------------------------------------------------------------

struct TextLayer::Channel {
  enum class Mode { kReadWrite, kReadOnly, kWriteOnly };

  int unit = 0;
  bool console = false;
  std::string name;  // as opened, trailing blanks removed
  bool open = false;
  Mode mode = Mode::kReadWrite;
  int fd = -1;
  bool end_flag = false;
  OutputSlot* slot = nullptr;
  std::unique_ptr<FdSource> source;
  std::unique_ptr<CharSource> chars;
};

TextLayer::TextLayer(ByteSource& console_in, ByteSink& console_out,
                     ByteSink& console_err)
    : console_out_(console_out),
      console_err_(console_err),
      console_chars_(console_in) {
  files_.resize(2);
  files_[0].unit = kSpectrumUnit;
  files_[1].unit = kRecordUnit;
  for (Channel& ch : files_) ch.slot = &slot_of_unit(ch.unit);
}

TextLayer::~TextLayer() {
  for (Channel& ch : files_) {
    if (ch.open) close_channel(ch, false);
  }
}

TextLayer::Channel& TextLayer::channel(int unit) {
  return unit == kSpectrumUnit ? files_[0] : files_[1];
}

void TextLayer::begin_statement(bool writing,
                                std::optional<std::string_view> layout) {
  writing_ = writing;
  if (layout) {
    layout_ = std::string(*layout);
  } else {
    layout_.reset();
  }
}

namespace {

std::vector<std::string> report_lines(std::string first_line, int unit,
                                      const std::string* name,
                                      const std::optional<std::string>& layout,
                                      bool writing) {
  std::vector<std::string> lines;
  lines.push_back(std::move(first_line));
  std::string state = "apparent state: unit " + std::to_string(unit) + " ";
  state += name ? "named " + *name : "(unnamed)";
  lines.push_back(std::move(state));
  if (layout) lines.push_back("last format: " + *layout);
  lines.push_back(std::string("lately ") + (writing ? "writing" : "reading") +
                  " sequential formatted external IO");
  return lines;
}

}  // namespace

void TextLayer::fail(std::string first_line, const Channel& ch) {
  throw Failure(report_lines(std::move(first_line), ch.unit,
                             ch.console ? nullptr : &ch.name, layout_,
                             writing_));
}

void TextLayer::fail_console(int unit, std::string first_line) {
  Channel console;
  console.unit = unit;
  console.console = true;
  fail(std::move(first_line), console);
}

void TextLayer::put_console(std::string_view records) {
  if (!console_out_.put(records)) {
    fail_console(kConsoleOut, "write: " + console_out_.error_text());
  }
}

void TextLayer::write_line(int unit, ListLine& line) {
  begin_statement(true, "list io");
  std::string records = line.finish();
  if (unit == kConsoleOut) {
    put_console(records);
    return;
  }
  put(channel(unit), records);
}

void TextLayer::write_opening_prompt() {
  begin_statement(true, "(1X/'Enter input file of waveform data (NS)')");
  std::string records;
  records.append(kLineEnd);
  records.append("Enter input file of waveform data (NS)");
  records.append(kLineEnd);
  put_console(records);
  layout_.reset();
}

void TextLayer::write_name_prompt() {
  begin_statement(
      true, "(/1X'Enter output file name of waveform (csv format file)')");
  std::string records;
  records.append(kLineEnd);
  records.append(" Enter output file name of waveform (csv format file)");
  records.append(kLineEnd);
  put_console(records);
  layout_.reset();
}

void TextLayer::write_rows(int unit, std::string_view records,
                           std::string_view layout_text) {
  begin_statement(true, layout_text);
  put(channel(unit), records);
  layout_.reset();
}

void TextLayer::flush_console() {
  if (!console_out_.flush()) {
    fail_console(kConsoleOut, "write: " + console_out_.error_text());
  }
}

bool TextLayer::reopen_read_write(Channel& ch) {
  SignalBlock block;
  const off_t pos = ::lseek(ch.fd, 0, SEEK_CUR);
  const int fd = ::open(ch.name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  if (pos > 0) ::lseek(fd, pos, SEEK_SET);
  ::close(ch.fd);
  ch.fd = fd;
  ch.slot->fd.store(fd);
  ch.mode = Channel::Mode::kReadWrite;
  return true;
}

void TextLayer::prepare_write(Channel& ch) {
  if (ch.mode == Channel::Mode::kReadOnly && !reopen_read_write(ch)) {
    fail("list output start: can't write file", ch);
  }
}

void TextLayer::put(Channel& ch, std::string_view records) {
  prepare_write(ch);
  ch.slot->wrote_last.store(true);
  if (!put_slot(*ch.slot, records)) fail("write: " + system_text(errno), ch);
}

void TextLayer::prepare_read(Channel& ch) {
  if (ch.mode == Channel::Mode::kWriteOnly && !reopen_read_write(ch)) {
    fail("open: " + system_text(errno), ch);
  }
  if (!ch.chars) {
    ch.source = std::make_unique<FdSource>(ch.fd);
    ch.chars = std::make_unique<CharSource>(*ch.source);
  }
  ch.slot->wrote_last.store(false);
}

void TextLayer::check_console_read(ReadStatus status) {
  if (console_chars_.failed()) {
    fail_console(kConsoleIn, "read: " + console_chars_.error_text());
  }
  if (status != ReadStatus::kEndReached) {
    fail_console(kConsoleIn, std::string(read_status_text(status)));
  }
}

bool TextLayer::read(int unit, std::span<const ReadTarget> targets,
                     bool has_end_branch) {
  begin_statement(false, "list io");
  if (unit == kConsoleIn) {
    flush_console();
    ReadStatus status =
        list_read(console_chars_, console_end_, targets, has_end_branch);
    if (status == ReadStatus::kDone) return true;
    check_console_read(status);
    return false;
  }
  Channel& ch = channel(unit);
  prepare_read(ch);
  ReadStatus status =
      list_read(*ch.chars, ch.end_flag, targets, has_end_branch);
  if (status == ReadStatus::kDone) return true;
  if (ch.chars->failed()) fail("read: " + ch.chars->error_text(), ch);
  if (status == ReadStatus::kEndReached) return false;
  fail(std::string(read_status_text(status)), ch);
}

std::string TextLayer::read_name_field() {
  begin_statement(false, "(A30)");
  flush_console();
  std::string name;
  ReadStatus status =
      smproc::read_name_field(console_chars_, console_end_, name);
  if (status != ReadStatus::kDone) check_console_read(status);
  layout_.reset();
  return name;
}

void TextLayer::open(int unit, std::string_view name) {
  Channel& ch = channel(unit);
  ch.name = trim_trailing_blanks(name);
  if (ch.name.empty()) fail("open: null file name", ch);
  SignalBlock block;
  int fd = ::open(ch.name.c_str(), O_RDWR | O_CLOEXEC);
  Channel::Mode mode = Channel::Mode::kReadWrite;
  if (fd < 0) {
    fd = ::open(ch.name.c_str(), O_RDONLY | O_CLOEXEC);
    mode = Channel::Mode::kReadOnly;
  }
  if (fd < 0) {
    fd = ::open(ch.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    mode = Channel::Mode::kWriteOnly;
  }
  if (fd < 0) fail("open: " + system_text(errno), ch);
  ch.fd = fd;
  ch.mode = mode;
  ch.open = true;
  ch.end_flag = false;
  ch.source.reset();
  ch.chars.reset();
  ch.slot->pending.store(0);
  ch.slot->written.store(0);
  ch.slot->wrote_last.store(false);
  ch.slot->regular.store(is_regular_file(fd));
  ch.slot->fd.store(fd);
}

void TextLayer::close_channel(Channel& ch, bool report_errors) {
  bool wrote = ch.slot->wrote_last.load();
  bool flushed = !wrote || flush_slot(*ch.slot);
  int flush_errno = errno;
  bool cut = true;
  {
    SignalBlock block;
    if (wrote && flushed) cut = cut_at_position(ch.fd);
    ch.slot->fd.store(-1);
    ch.slot->pending.store(0);
    ch.slot->wrote_last.store(false);
    ::close(ch.fd);
  }
  ch.fd = -1;
  ch.open = false;
  ch.end_flag = false;
  ch.chars.reset();
  ch.source.reset();
  if (!report_errors) return;
  if (!flushed) fail("write: " + system_text(flush_errno), ch);
  if (!cut) fail("endfile: truncation failed in endfile", ch);
}

void TextLayer::close(int unit) {
  Channel& ch = channel(unit);
  if (ch.open) close_channel(ch, true);
}

void TextLayer::close_all() {
  for (Channel& ch : files_) {
    if (ch.open) close_channel(ch, true);
  }
  flush_console();
}

void TextLayer::refuse_answer(std::string first_line) {
  fail_console(kConsoleIn, std::move(first_line));
}

void TextLayer::report_failure(const Failure& failure) {
  console_out_.flush();
  std::string records;
  for (const std::string& line : failure.lines()) {
    records.append(line);
    records.append(kLineEnd);
  }
  console_err_.put(records);
  for (Channel& ch : files_) {
    if (ch.open) close_channel(ch, false);
  }
}

}  // namespace smproc
