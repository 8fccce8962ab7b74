#include "run/usage.h"

namespace smproc {

std::string_view usage_text() {
  return R"(Usage: smproc                 answer the questions at the console
       smproc < answers.txt   take the answers from a file, one per line
       smproc --help | -h     show this text
       smproc --version       show the version

Processes one three-component strong-motion record (NS, EW, UD) in one pass.

Reads, from the current folder:
  qm_velardNS  qm_velardEW  qm_velardUD
      the NS, EW and UD record files: two header lines, then the samples,
      five to a line. The samples are taken as 0.01 s apart (100 Hz); the
      UD file may hold at most 32768 samples, and its count is used for all
      three components.
Writes, in the current folder (a file of the same name is replaced):
  amp3.csv     the Fourier amplitude spectra of NS, EW and UD
  NAME         the processed waveforms, under the name you type (CSV)

The questions, in order (an indented one is asked only after the answer 1 to
the one above it; 1 means yes, any other answer no):
  Change +/-? (YES=1)                 reverse the polarity of some components
    Change from + to - of FILE 1/2/3  1 negates NS / EW / UD (three answers)
  Band Pass Filter? (YES=1)           trapezoidal band-pass filter
    ENTER fL1<fL2<fH1<fH2 (Hz)        four corners in Hz, in the order
                                      fL1 <= fL2 <= fH1 <= fH2
  Integration/Differentiation         0 none, 1 integrate, 2 integrate twice,
                                      3 differentiate
  Cutting data? (No=0,Yes=1)          cut a time window
    Enter Starting Time (sec)         window start, s from the first sample
    Enter Duration (sec)              window length, 0 s or more
  Skip Data (no=0; yes=skip number)?  0 writes every sample, n every (n+1)-th
  Enter output file name of waveform  the waveform file name (30 characters
                                      at most)
  (no question)                       one more line, which may be empty, ends
                                      the run

Exit status:
  0    the run ended; also after the line "NT>2**15 !!!!!" (the UD record
       holds more than 32768 samples), which writes no file
  1    interrupted (Ctrl-C), terminated, hung up or quit
  2    an unknown command-line argument; nothing is read or written
  abort (SIGABRT, 134 in a shell): a failure report on standard error, such
       as a missing or malformed record file, an answer of the wrong kind or
       outside its range, or a file that cannot be written

docs/when-a-run-fails.md in the smproc source folder explains every report;
docs/smproc.md and docs/file-formats.md describe the questions and the files.
)";
}

bool asks_for_usage(std::string_view arg) {
  return arg == "--help" || arg == "-h";
}

}  // namespace smproc
