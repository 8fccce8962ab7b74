/*
 * Formats the batch's progress text and draws it. On a terminal each finished run and each tick
 * rewrites one line in place. Elsewhere only finished runs print, each as a full line with its
 * note. close ends a terminal line that was drawn.
 */
#include "batch/progress_line.h"

#include <algorithm>
#include <cmath>

namespace smproc::tools {
namespace {

std::string two_digits(long long v) {
  // Pads a one-digit value with a leading zero: 7 becomes "07", 45 stays "45".
  std::string text(v < 10 ? 1 : 0, '0');
  return text += std::to_string(v);
}

}  // namespace

std::string format_elapsed(double seconds) {
  // Negative time counts as 0 and fractions are dropped. For example, 3723.9 gives total 3723, h
  // 1, m 2, s 3, shown as "1:02:03".
  const auto total = static_cast<long long>(std::floor(std::max(0.0, seconds)));
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  if (h > 0)
    return std::to_string(h) + ":" + two_digits(m) + ":" + two_digits(s);
  return std::to_string(m) + ":" + two_digits(s);
}

std::string progress_text(const Progress& p) {
  std::string text = "smbatch: " + std::to_string(p.done) + "/" +
                     std::to_string(p.total) + " done, " +
                     std::to_string(p.failed) + " failed, ";
  if (p.running > 0) text += std::to_string(p.running) + " running, ";
  return text + format_elapsed(p.elapsed_seconds) + " elapsed";
}

void ProgressLine::redraw(const Progress& p) {
  // The escape erases what is left of the previous, possibly longer, line after the new text.
  out_ << '\r' << progress_text(p) << "\x1b[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::finished(const Progress& p, std::string_view note) {
  if (terminal_) {
    redraw(p);
  } else {
    out_ << progress_text(p) << "; " << note << '\n' << std::flush;
  }
}

void ProgressLine::tick(const Progress& p) {
  if (terminal_) redraw(p);
}

void ProgressLine::close() {
  if (terminal_ && drawn_) out_ << '\n' << std::flush;
  drawn_ = false;
}

}  // namespace smproc::tools
