/*
 * Builds the help text once and tells whether a command-line argument asks for it; the text is two
 * fixed raw-string parts joined around the question list that questions_help() returns, so the
 * printed questions follow that function.
 */
#include "run/usage.h"

#include <string>

#include "run/processing_run.h"

namespace smproc {

std::string_view usage_text() {
  // A function-local static is built on the first call only, so questions_help() runs once and
  // later calls reuse the same string; it lives until the program ends, which keeps the returned
  // view valid.
  static const std::string text =
      R"(Usage: smproc                 answer the questions at the console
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
)" + questions_help() +
      R"(
Exit status:
  0    the run ended
  1    interrupted (Ctrl-C), terminated, hung up or quit
  2    an unknown command-line argument; nothing is read or written
  3    the UD record holds more than 32768 samples: the run stops after the
       line "NT>2**15 !!!!!" and writes no file
  abort (SIGABRT, 134 in a shell): a failure report on standard error, such
       as a missing or malformed record file, an answer of the wrong kind or
       outside its range, a waveform file name that would replace a record
       file or amp3.csv, or a file that cannot be written

docs/when-a-run-fails.md in the smproc source folder explains every report;
docs/smproc.md and docs/file-formats.md describe the questions and the files.
)";
  return text;
}

bool asks_for_usage(std::string_view arg) {
  // Matching is exact and case-sensitive: "-H", "--HELP" or "--version" give false here.
  return arg == "--help" || arg == "-h";
}

}  // namespace smproc
