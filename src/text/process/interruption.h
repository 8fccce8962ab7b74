// The end of a run by the console interrupt or a termination request: the
// message it writes on the error stream, and the exception that ends a run
// whose text layer was asked to stop (text/text_layer.h).
#ifndef SMPROC_TEXT_PROCESS_INTERRUPTION_H_
#define SMPROC_TEXT_PROCESS_INTERRUPTION_H_

#include <stdexcept>
#include <string_view>

namespace smproc {

// The message, without its line end, that the signal ends a run with
// (text/process/ending_signals.h): "Interrupt" for SIGINT, "Killed" for SIGTERM,
// "Hangup" for SIGHUP, "Quit" for SIGQUIT; any other signal is taken as a
// termination request.
std::string_view interruption_message(int signal);

// Thrown at the start of a statement once the layer's stop request holds a
// signal number.
class Interruption : public std::runtime_error {
 public:
  explicit Interruption(int signal)
      : std::runtime_error("interrupted"), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

}  // namespace smproc

#endif  // SMPROC_TEXT_PROCESS_INTERRUPTION_H_
