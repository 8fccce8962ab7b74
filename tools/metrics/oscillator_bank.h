// Many oscillators driven by one record, advanced side by side: the steps of
// one oscillator depend on each other, those of different periods do not,
// so up to thirty-two of them share each pass over the record, two, four
// or eight to a vector register (vector_kernel.h). Every lane does exactly
// the operations of oscillator_displacement() in the same order (no fused
// multiply-add), so the peaks and responses are bit for bit those of the
// one-oscillator loop, whichever kernel runs them.
//
// A record can be run in pieces: the oscillators keep their state between
// calls, so the responses of a long record need never be held whole.
#ifndef SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_
#define SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_

#include <cstddef>
#include <span>
#include <vector>

#include "metrics/oscillator.h"
#include "metrics/vector_kernel.h"

namespace smproc::metrics {

class OscillatorBank {
 public:
  // Oscillators with the given steps, at rest.
  // REQUIRES: vector_kernel_available(kernel).
  explicit OscillatorBank(std::span<const OscillatorStep> steps,
                          VectorKernel kernel = fastest_vector_kernel());

  std::size_t size() const { return size_; }

  // The row length of the responses: size() rounded up to a multiple of
  // 32, whatever the kernel.
  std::size_t row() const { return steps_.size(); }

  // Advances every oscillator over samples [begin, end) of `acc`; begin is
  // 0 (the oscillators start at rest at sample 0) or the `end` of the call
  // before. When `responses` is not empty it must hold row() × (end -
  // begin) values and receives, sample by sample, the displacements of all
  // oscillators: oscillator k at sample begin + i in responses[i·row() + k]
  // (the places past size() hold no meaning).
  void advance(std::span<const double> acc, std::size_t begin, std::size_t end,
               std::span<double> responses = {});

  // The peak |u| of each oscillator over the samples advanced so far.
  std::vector<double> peaks() const;

  // Back to rest, before sample 0.
  void reset();

  // The displacements and velocities after the samples advanced so far;
  // restore() puts them back, so that a stretch of the record can be run
  // again from where it began.
  struct State {
    std::vector<double> u, v;
  };
  State state() const { return {u_, v_}; }
  void restore(const State& s);

 private:
  VectorKernel kernel_;
  std::size_t size_;
  std::size_t group_lanes_;
  // Per lane, in groups of group_lanes_ (the last padded by repeating the
  // last oscillator): coefficients and the state.
  std::vector<OscillatorStep> steps_;
  std::vector<double> u_, v_, peak_;
};

// The peak |u| of each oscillator of `steps` over the whole of `acc`, from
// rest.
std::vector<double> peak_responses(
    std::span<const OscillatorStep> steps, std::span<const double> acc,
    VectorKernel kernel = fastest_vector_kernel());

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_
