// The processing run: the fixed sequence of stages with the console dialogue
// between them, from the opening prompt to the final read.
//
// Stages, in order: start, record input (NS, EW, UD), polarity, transform
// length (an early stop above 32768 samples), forward spectra, band-pass
// filter, integration or differentiation, spectrum file, inverse transform,
// time window, row stride, waveform file, final read.
//
// The band-pass corners and the window duration are checked as soon as they
// are read (run/answer_checks.h); an answer outside its range ends the run
// with a failure report, before the stage that would use it.
#ifndef SMPROC_RUN_PROCESSING_RUN_H_
#define SMPROC_RUN_PROCESSING_RUN_H_

#include <optional>
#include <string>
#include <string_view>

#include "run/run_state.h"
#include "run/run_summary.h"
#include "text/text_layer.h"

namespace smproc {

// Performs the whole run on a zero-filled run state and says what it did.
// Failures are reported on the layer's error stream and every open file is
// closed before it ends kFailed; so is the message of a stop request before
// it ends kInterrupted.
RunSummary run_processing(TextLayer& io, RunState& s);

// The answers `script` gives a run, read as a run reads them (the same
// questions in the same order, with the same checks) without records or
// files; nothing when the script ends early or an answer is refused.
std::optional<RunAnswers> read_answer_script(std::string_view script);

// The usage text's explanation of the questions, one stage after another.
std::string questions_help();

}  // namespace smproc

#endif  // SMPROC_RUN_PROCESSING_RUN_H_
