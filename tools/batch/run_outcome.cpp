/*
 * judge_run turns one FinishedRun into a RunOutcome, and failed_run builds a failure for a folder
 * that never reached its run. judge_run first copies the standard error lines into the outcome's
 * report. A run with a summary is judged only by its RunEnd. A child smproc is judged by tests in
 * a fixed order: the too-long marker in its output, then a clean exit (which also needs amp3.csv),
 * then an exit whose report holds a known interruption message, and last the signal that ended it.
 * Failures other than the too-long stop get a note about the report appended to their reason.
 */
#include "batch/run_outcome.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/lines.h"
#include "layout/record_files.h"
#include "run/processing_run.h"
#include "text/process/interruption.h"

namespace smproc::tools {
namespace {

// Only the start of smproc's " NT>2**15 !!!!!" line is searched for, so the leading blank and the
// trailing marks do not matter.
constexpr std::string_view kTooLong = "NT>2**15";
constexpr std::string_view kCountEcho = "NT, DT, avg =";

// The signals smproc stops at with their message (exit status 1), and how
// the summary says it.
constexpr std::pair<int, const char*> kStopReasons[] = {
    {SIGINT, "smproc was interrupted"},
    {SIGTERM, "smproc was stopped by a termination request"},
    {SIGHUP, "smproc was stopped by a hangup"},
    {SIGQUIT, "smproc was stopped by the quit key"},
};

bool has_line(const std::vector<std::string>& lines, std::string_view want) {
  for (const std::string& line : lines) {
    if (line == want) return true;
  }
  return false;
}

// The sample count of the last "NT, DT, avg =" echo (the UD record's, the
// one smproc goes on with), or "" when there is none.
std::string last_count(std::string_view out) {
  // rfind takes the last echo, so the counts of any earlier records are skipped. For "NT, DT, avg
  // =   40000  0.01" the blanks are dropped and the digits give "40000".
  const std::size_t at = out.rfind(kCountEcho);
  if (at == std::string_view::npos) return "";
  std::string_view rest = out.substr(at + kCountEcho.size());
  // std::min stops npos (the rest is empty or all blanks) from going past the end; then the whole
  // rest is removed.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  // If the text after the blanks does not start with a digit, the result is "" and the generic
  // message is used.
  return std::string(rest.substr(0, rest.find_first_not_of("0123456789")));
}

std::string too_long_reason(const std::string& count) {
  const std::string what =
      count.empty() ? "the record has more than " +
                          std::to_string(kMostSamples) + " samples"
                    : "smproc counted " + count + " samples, more than the " +
                          std::to_string(kMostSamples) + " it can transform";
  return what + ": it stopped at \"NT>2**15 !!!!!\" and wrote no amp3.csv";
}

std::string signal_text(int signal) {
  // The name in parentheses is added only when strsignal gives one.
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name ? std::string(" (") + name + ")" : "");
}

// How the summary says a run ended by the stop request's signal.
const char* stop_reason(int signal) {
  for (const auto& [known, reason] : kStopReasons) {
    // Signals are matched by their messages, not their numbers. Any signal whose message equals a
    // known one's gets that reason, and the first match in table order wins.
    if (interruption_message(known) == interruption_message(signal)) {
      return reason;
    }
  }
  return "smproc was stopped";
}

void add_report_note(RunOutcome& outcome) {
  // An empty report gets a parenthesised note; otherwise the reason ends with "; its report:" to
  // lead into the report lines.
  outcome.reason +=
      outcome.report.empty() ? " (it wrote no report)" : "; its report:";
}

// The outcome arrives holding the report. kFinished keeps kSucceeded with an empty reason and does
// not look at wrote_spectrum.
RunOutcome judge_summary(const RunSummary& summary, RunOutcome outcome) {
  switch (summary.end) {
    case RunEnd::kFinished:
      break;
    case RunEnd::kTooLong:
      outcome.status = RunStatus::kFailed;
      // The count always comes from summary.nt here, so the specific message is always used.
      outcome.reason = too_long_reason(std::to_string(summary.nt));
      break;
    case RunEnd::kFailed:
      outcome.status = RunStatus::kFailed;
      outcome.reason = "smproc failed and aborted";
      add_report_note(outcome);
      break;
    case RunEnd::kInterrupted:
      outcome.status = RunStatus::kInterrupted;
      // Interrupted outcomes get no report note.
      outcome.reason = stop_reason(summary.signal);
      break;
  }
  return outcome;
}

}  // namespace

RunOutcome judge_run(const FinishedRun& run) {
  RunOutcome outcome;
  const std::vector<std::string_view> report = split_lines(run.err);
  outcome.report.assign(report.begin(), report.end());
  // When a summary is present, the exit status, the signal and the output are never looked at.
  if (run.summary) return judge_summary(*run.summary, std::move(outcome));
  // A program of an earlier build ends the too-long stop with status 0.
  const bool too_long =
      run.exited &&
      (run.exit_status == kTooLongExitStatus || run.exit_status == 0) &&
      run.out.find(kTooLong) != std::string::npos;
  if (too_long) {
    outcome.status = RunStatus::kFailed;
    // The count is read from the output echo; the too-long reason gets no report note.
    outcome.reason = too_long_reason(last_count(run.out));
    return outcome;
  }
  if (run.exited && run.exit_status == 0) {
    // Exit status 0 still counts as a failure when no amp3.csv was written.
    if (!run.wrote_spectrum) {
      outcome.status = RunStatus::kFailed;
      outcome.reason = "smproc ended normally but wrote no amp3.csv";
    }
    return outcome;
  }
  outcome.status = RunStatus::kFailed;
  if (run.exited) {
    outcome.reason =
        "smproc exited with status " + std::to_string(run.exit_status);
    // A nonzero exit counts as interrupted only when a report line equals a known interruption
    // message exactly. Otherwise it stays a failure with its exit status.
    for (const auto& [signal, reason] : kStopReasons) {
      if (has_line(outcome.report, interruption_message(signal))) {
        outcome.status = RunStatus::kInterrupted;
        outcome.reason = reason;
        break;
      }
    }
  } else if (run.signal == SIGABRT) {
    // An abort is how a failed child run ends, after its report.
    outcome.reason = "smproc failed and aborted";
  } else if (run.signal == SIGINT || run.signal == SIGTERM ||
             run.signal == SIGHUP || run.signal == SIGQUIT) {
    outcome.status = RunStatus::kInterrupted;
    // A child ended by one of the stop signals themselves is described by the signal, not by the
    // table's reason.
    outcome.reason = "smproc was ended by " + signal_text(run.signal);
  } else {
    outcome.reason = "smproc was ended by " + signal_text(run.signal);
  }
  // Only failures get the report note; interrupted outcomes are left as they are.
  if (outcome.status == RunStatus::kFailed) add_report_note(outcome);
  return outcome;
}

// The report stays empty, and no report note is added.
RunOutcome failed_run(std::string reason) {
  RunOutcome o;
  o.status = RunStatus::kFailed;
  o.reason = std::move(reason);
  return o;
}

}  // namespace smproc::tools
