/*
 * Drives one processing run as a fixed list of stages over a shared RunState, with all console and
 * file traffic going through a TextLayer. Each stage may ask its questions first and then do its
 * work. Asking before acting lets the answers steer work that follows, and a kTooLong result from
 * any work step ends the run early. run_processing runs every stage and turns exceptions into a
 * RunSummary. read_answer_script replays only the questions over an in-memory script to collect
 * answers, and questions_help joins the usage lines of the stages in run order.
 */
#include "run/processing_run.h"

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "layout/record_files.h"
#include "output/spectrum_file.h"
#include "output/waveform_file.h"
#include "records/record_input.h"
#include "run/answer_checks.h"
#include "run/run_state_allocation.h"
#include "spectral/band_pass.h"
#include "spectral/forward_spectra.h"
#include "spectral/integration.h"
#include "spectral/inverse_transform.h"
#include "text/layout.h"
#include "text/reading/byte_source.h"
#include "text/writing/byte_sink.h"
#include "text/writing/list_line.h"

namespace smproc {
namespace {

// Whether the run goes on after a stage.
enum class Next { kContinue, kTooLong };

// --- Dialogue helpers ------------------------------------------------------

void empty_line(TextLayer& io) {
  ListLine line;
  io.write_line(Unit::kConsoleOut, line);
}

void say(TextLayer& io, std::string_view text) {
  ListLine line;
  line.text(text);
  io.write_line(Unit::kConsoleOut, line);
}

void say(TextLayer& io, std::string_view text, long long value) {
  ListLine line;
  line.text(text).integer(value);
  io.write_line(Unit::kConsoleOut, line);
}

// Reads one answer, an int or a double.
template <typename Answer>
void ask(TextLayer& io, Answer& answer) {
  // By the list-read rules, a null value or a slash leaves answer holding whatever it held before,
  // so callers may see a stale value.
  const std::array<ReadTarget, 1> targets{ReadTarget::of(answer)};
  io.read(Unit::kConsoleIn, targets, false);
}

// Asks a yes/no question after an empty line: true when the answer is 1.
bool asked_yes(TextLayer& io, std::string_view question, int& answer) {
  empty_line(io);
  say(io, question);
  ask(io, answer);
  // The answer is stored in the RunState field whatever it is. Any value but 1, including 0 or a
  // value left unchanged by a null answer, counts as no.
  return answer == 1;
}

// Copies the three component spans element by element into their const form, for steps that only
// read the samples.
ConstSampleSpans as_const(const SampleSpans& s) { return {s[0], s[1], s[2]}; }

// --- Stages ----------------------------------------------------------------

void start(TextLayer& io, RunState& s) {
  io.write_opening_prompt();
  // dt is fixed here rather than asked for.
  s.dt = kDt;
  std::string* names[3] = {&s.infile1, &s.infile2, &s.infile3};
  for (std::size_t k = 0; k < kComponents; ++k) {
    *names[k] = std::string(kRecordFileNames[k]);
    // Pads the record file name with blanks to the 30-character name-field width, the same form
    // read_name_field gives for a short typed name.
    names[k]->resize(kNameFieldWidth, ' ');
  }
}

Next record_input(TextLayer& io, RunState& s) {
  const std::string* names[3] = {&s.infile1, &s.infile2, &s.infile3};
  const SampleSpans xr = s.samples();
  for (std::size_t k = 0; k < kComponents; ++k) {
    // s.nt and s.avg are overwritten for each component, so after the loop they hold the values of
    // the third record.
    const ComponentCount count = read_component(io, *names[k], xr[k], s.head1);
    s.nt = count.nt;
    s.avg = count.avg;
    empty_line(io);
    ListLine line;
    // Reports the average as counted, before remove_offset replaces s.avg with its result for this
    // component.
    line.text("NT, DT, avg =").integer(s.nt).real(s.dt).real(s.avg);
    io.write_line(Unit::kConsoleOut, line);
    s.avg = remove_offset(xr[k], s.nt);
  }
  return Next::kContinue;
}

void ask_polarity(TextLayer& io, RunState& s) {
  // When the answer is not 1, my1..my3 are not asked and keep their earlier values. polarity also
  // tests myes, so those values are then unused.
  if (!asked_yes(io, " Change +/-? (YES=1)?? :", s.myes)) return;
  empty_line(io);
  int* answers[3] = {&s.my1, &s.my2, &s.my3};
  for (std::size_t k = 0; k < kComponents; ++k) {
    say(io, k == 0   ? " Change from + to - of FILE 1 ? (YES=1)?? :"
            : k == 1 ? " Change from + to - of FILE 2 ? (YES=1)?? :"
                     : " Change from + to - of FILE 3 ? (YES=1)?? :");
    ask(io, *answers[k]);
  }
}

Next polarity(TextLayer&, RunState& s) {
  if (s.myes != 1) return Next::kContinue;
  const int answers[3] = {s.my1, s.my2, s.my3};
  const SampleSpans xr = s.samples();
  for (std::size_t k = 0; k < kComponents; ++k) {
    // Negates only the first s.nt samples, and s.nt comes from the last record read.
    if (answers[k] == 1) negate_polarity(xr[k], s.nt);
  }
  return Next::kContinue;
}

Next transform_length(TextLayer& io, RunState& s) {
  // No length means nt exceeds 2**15. Returning kTooLong breaks the stage loop, so no later
  // question is asked and no file is written.
  const std::optional<TransformLength> length = choose_transform_length(s.nt);
  if (!length) {
    say(io, " NT>2**15 !!!!!");
    return Next::kTooLong;
  }
  s.nf = length->nf;
  s.if1 = length->if1;
  empty_line(io);
  ListLine line;
  line.text(" IF1,NF=").integer(s.if1).integer(s.nf);
  io.write_line(Unit::kConsoleOut, line);
  return Next::kContinue;
}

Next spectra(TextLayer& io, RunState& s) {
  const SampleSpans xr = s.samples();
  // forward_spectra fills the spectra in place and returns the frequency grid that band_pass,
  // integrate_or_differentiate and the spectrum file use later.
  const FrequencyGrid grid = forward_spectra(s.nt, s.nf, s.dt, xr, s.spectra());
  s.dur = grid.dur;
  s.dom = grid.dom;
  s.nom = grid.nom;
  s.eom = grid.eom;
  empty_line(io);
  ListLine line;
  line.text(" DUR,DOM,NOM,EOM=")
      .real(s.dur)
      .real(s.dom)
      .integer(s.nom)
      .real(s.eom);
  io.write_line(Unit::kConsoleOut, line);
  ListLine highest;
  // Divides by 2*pi to turn eom into Hz, e.g. an eom of 314.16 prints about 50.
  highest.text(" Highest Frequency (hz)=").real(s.eom / kTwoPi);
  io.write_line(Unit::kConsoleOut, highest);
  return Next::kContinue;
}

void ask_corners(TextLayer& io, RunState& s) {
  if (!asked_yes(io, " Band Pass Filter? (YES=1)?? :", s.nbd)) return;
  empty_line(io);
  say(io, "  TRAPEZOIDAL BAND PATH FILTER");
  say(io, "  ENTER fL1<fL2<fH1<fH2 (Hz)");
  const std::array<ReadTarget, 4> corners{
      ReadTarget::of(s.fl1), ReadTarget::of(s.fl2), ReadTarget::of(s.fh1),
      ReadTarget::of(s.fh2)};
  // The four corners are stored in s before they are checked, so a refused answer leaves them in
  // the state.
  io.read(Unit::kConsoleIn, corners, false);
  const BandPassCorners typed{s.fl1, s.fl2, s.fh1, s.fh2};
  if (auto refusal = check_corners(typed)) io.refuse_answer(*refusal);
}

Next band_pass_filter(TextLayer&, RunState& s) {
  if (s.nbd != 1) return Next::kContinue;
  // Filters the spectra before the operator stage and before the spectrum file, so both see the
  // filtered data.
  band_pass({s.fl1, s.fl2, s.fh1, s.fh2}, s.nom, s.dom, s.spectra());
  return Next::kContinue;
}

void ask_operator(TextLayer& io, RunState& s) {
  empty_line(io);
  say(io, " Integration/Differentiation:");
  say(io, " NO Change         :                 (Enter=0)");
  say(io, " Integration       : Ex.) acc -> vel (Enter=1)");
  say(io, " Double Integration: Ex.) acc -> dis (Enter=2)");
  say(io, " Differentiation:  : Ex.) Vel -> acc (Enter=3)");
  ask(io, s.nit);
}

Next operators(TextLayer&, RunState& s) {
  // Runs even when nit is 0; the value passes through as typed.
  integrate_or_differentiate(s.nit, s.nom, s.dom, s.spectra());
  return Next::kContinue;
}

Next spectrum_file(TextLayer& io, RunState& s) {
  empty_line(io);
  say(io, "Fourier Spectrum data are stored in \"" +
              std::string(kSpectrumFileName) + "\"");
  const ConstSpectrumSpans fx{s.fx1, s.fx2, s.fx3};
  write_spectrum_file(io, fx, s.nom, s.dom, {s.head2, s.head3, s.head4});
  return Next::kContinue;
}

Next inverse(TextLayer&, RunState& s) {
  // Uses the dur set by spectra. ask_window only overwrites s.dur after this stage has run.
  inverse_transform(s.nf, s.dur, s.nt, s.spectra(), s.samples(), s.outputs());
  return Next::kContinue;
}

void ask_window(TextLayer& io, RunState& s) {
  empty_line(io);
  say(io, "Cutting data? (No=0,Yes=1)");
  ask(io, s.icut);
  if (s.icut != 1) return;
  say(io, "Enter Starting Time (sec)");
  ask(io, s.stime);
  // The start sample comes from stime and dt before the duration is asked.
  s.nstime = window_start(s.stime, s.dt);
  say(io, "Number of Cutting Data =", s.nstime);
  say(io, "Enter Duration (sec)");
  ask(io, s.dur);
  if (auto refusal = check_window_duration(s.dur)) io.refuse_answer(*refusal);
  s.ndur = window_length(s.dur, s.dt);
  say(io, "Number of data =", s.ndur);
}

Next time_window(TextLayer& io, RunState& s) {
  if (s.icut != 1) return Next::kContinue;
  // Reads the transformed samples and writes the window into the outputs. The new count replaces
  // nt, so the waveform file writes only the window.
  s.nt = cut_window(s.nstime, s.ndur, as_const(s.samples()), s.outputs());
  say(io, "New nt =", s.nt);
  return Next::kContinue;
}

void ask_stride(TextLayer& io, RunState& s) {
  empty_line(io);
  say(io, "Skip Data (no=0; yes=skip number)?");
  ask(io, s.iskip);
  // The typed skip count is replaced by the stride that write_waveform_file uses; the help text
  // says n writes every (n+1)-th sample.
  s.iskip = stride_for_skip(s.iskip);
}

void ask_name(TextLayer& io, RunState& s) {
  io.write_name_prompt();
  s.otfile = io.read_name_field();
  if (auto refusal = check_waveform_file_name(s.otfile)) {
    io.refuse_answer(*refusal);
  }
}

Next waveform_file(TextLayer& io, RunState& s) {
  write_waveform_file(io, s.otfile, as_const(s.outputs()), s.nt, s.iskip, s.dt);
  return Next::kContinue;
}

Next final_read(TextLayer& io, RunState&) {
  // An empty target list reads one record and discards it.
  io.read(Unit::kConsoleIn, {}, false);
  return Next::kContinue;
}

// One stage of the run: the questions it asks (read before its work) and
// its work, either of them absent; and the lines of the usage text that
// explain its questions.
struct Stage {
  // Either pointer may be null, and both loops skip a null one.
  void (*ask)(TextLayer&, RunState&);
  Next (*act)(TextLayer&, RunState&);
  std::string_view help;
};

// The fixed order of the run.
constexpr Stage kStages[] = {
    {start, nullptr, ""},         // opening prompt, record file names
    {nullptr, record_input, ""},  // NS, EW, UD in turn
    {ask_polarity, polarity,      // sign changes
     "  Change +/-? (YES=1)                 reverse the polarity of some "
     "components\n"
     "    Change from + to - of FILE 1/2/3  1 negates NS / EW / UD (three "
     "answers)\n"},
    {nullptr, transform_length, ""},  // an early stop above 32768 samples
    {nullptr, spectra, ""},           // forward spectra
    {ask_corners, band_pass_filter,   // trapezoidal band-pass
     "  Band Pass Filter? (YES=1)           trapezoidal band-pass filter\n"
     "    ENTER fL1<fL2<fH1<fH2 (Hz)        four corners in Hz, in the order\n"
     "                                      fL1 <= fL2 <= fH1 <= fH2\n"},
    {ask_operator, operators,  // integration or differentiation
     "  Integration/Differentiation         0 none, 1 integrate, 2 integrate "
     "twice,\n"
     "                                      3 differentiate\n"},
    {nullptr, spectrum_file, ""},  // the spectrum file
    {nullptr, inverse, ""},        // inverse transform
    {ask_window, time_window,      // cutting
     "  Cutting data? (No=0,Yes=1)          cut a time window\n"
     "    Enter Starting Time (sec)         window start, s from the first "
     "sample\n"
     "    Enter Duration (sec)              window length, 0 s or more\n"},
    {ask_stride, nullptr,  // skipping
     "  Skip Data (no=0; yes=skip number)?  0 writes every sample, n every "
     "(n+1)-th\n"},
    {ask_name, waveform_file,  // its name, then the file
     "  Enter output file name of waveform  the waveform file name (30 "
     "characters\n"
     "                                      at most; not a record file's name "
     "nor\n"
     "                                      amp3.csv)\n"},
    {nullptr, final_read,  // the answer that ends the run
     "  (no question)                       one more line, which may be "
     "empty, ends\n"
     "                                      the run\n"},
};

}  // namespace

RunSummary run_processing(TextLayer& io, RunState& s) {
  RunSummary summary;
  try {
    // Set before the loop, so a pass with no kTooLong reports a finished run.
    summary.end = RunEnd::kFinished;
    for (const Stage& stage : kStages) {
      if (stage.ask) stage.ask(io, s);
      // && keeps a stage with no work from being called.
      if (stage.act && stage.act(io, s) == Next::kTooLong) {
        summary.end = RunEnd::kTooLong;
        break;
      }
    }
    // Reached only when no exception escapes the stages, so the failure paths report without
    // calling close_all.
    io.close_all();
  } catch (const Failure& failure) {
    io.report_failure(failure);
    summary.end = RunEnd::kFailed;
  } catch (const Interruption& interruption) {
    io.report_interruption(interruption);
    summary.end = RunEnd::kInterrupted;
    summary.signal = interruption.signal();
  } catch (const std::bad_alloc&) {
    io.report_out_of_memory();
    summary.end = RunEnd::kFailed;
  }
  // Filled after every kind of end, so answers typed before a failure or interruption still reach
  // the summary.
  summary.answers = answers_of(s);
  summary.nt = s.nt;
  summary.nf = s.nf;
  return summary;
}

std::optional<RunAnswers> read_answer_script(std::string_view script) {
  MemorySource in(script);
  StringSink out;
  StringSink err;
  // All output goes to string sinks that are dropped, so the replay prints nothing.
  TextLayer io(in, out, err);
  const RunStatePtr state = allocate_run_state();
  try {
    for (const Stage& stage : kStages) {
      // Only the question steps run: no record is read and no work is done, so values set by work
      // steps (nt, nom, dom) stay as allocated. start still sets dt and the record file names,
      // which later checks use.
      if (stage.ask) stage.ask(io, *state);
    }
  } catch (const Failure&) {
    // Any Failure gives no answers at all. Interruption and bad_alloc are not caught here and pass
    // to the caller.
    return std::nullopt;
  }
  return answers_of(*state);
}

std::string questions_help() {
  std::string help;
  // Stages with no questions have empty help and add nothing.
  for (const Stage& stage : kStages) help += stage.help;
  return help;
}

}  // namespace smproc
