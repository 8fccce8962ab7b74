// Many oscillators driven by one record, advanced side by side: the steps of
// one oscillator depend on each other, those of different periods do not,
// so up to thirty-two of them share each pass over the record, two, four
// or eight to a vector register. Every lane does exactly the operations of
// oscillator_displacement() in the same order (no fused multiply-add), so
// the peaks and responses are bit for bit those of the one-oscillator loop,
// whichever kernel runs them.
#ifndef SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_
#define SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_

#include <span>

#include "metrics/oscillator.h"
#include "metrics/vector_kernel.h"

namespace smproc::metrics {

// Runs the oscillators `steps` over `acc`, each at rest before the first
// sample. peaks[k] receives the peak |u| of oscillator k. When `responses`
// is not empty it must hold steps.size() × acc.size() values and receives
// the displacement of oscillator k at sample i in responses[k·n + i].
// REQUIRES: peaks.size() == steps.size(); vector_kernel_available(kernel).
void run_oscillators(std::span<const OscillatorStep> steps,
                     std::span<const double> acc, std::span<double> peaks,
                     std::span<double> responses, VectorKernel kernel);
void run_oscillators(std::span<const OscillatorStep> steps,
                     std::span<const double> acc, std::span<double> peaks,
                     std::span<double> responses = {});

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_OSCILLATOR_BANK_H_
