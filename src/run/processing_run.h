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

#include "run/run_state.h"
#include "text/text_layer.h"

namespace smproc {

// The exit status of a run whose UD record holds more than 32768 samples,
// too many to transform: nothing is processed and no file is written.
inline constexpr int kTooLongExitStatus = 3;

enum class RunEnd {
  kStopped,      // an orderly stop: exit status 0
  kTooLong,      // stopped at " NT>2**15 !!!!!", nothing written: exit
                 // status kTooLongExitStatus
  kFailed,       // the failure report was written: end abnormally
  kInterrupted,  // the layer's stop request ended it: exit status 1
};

// Performs the whole run on a zero-filled run state. Failures are reported
// on the layer's error stream and every open file is closed before it
// returns kFailed; so is the message of a stop request before it returns
// kInterrupted.
RunEnd run_processing(TextLayer& io, RunState& s);

}  // namespace smproc

#endif  // SMPROC_RUN_PROCESSING_RUN_H_
