// The vector width of the metrics' hot loops, chosen when the program runs:
// 128-bit vectors, which every x86-64 processor (and the compiler on any
// other) runs, 256-bit AVX2 or 512-bit AVX-512. The loops written for it
// do the same operations in the same order in every lane, with no fused
// multiply-add, so each width gives the same bits; the wider ones only do
// more at once.
#ifndef SMPROC_TOOLS_METRICS_VECTOR_KERNEL_H_
#define SMPROC_TOOLS_METRICS_VECTOR_KERNEL_H_

namespace smproc::metrics {

enum class VectorKernel { kPortable, kAvx2, kAvx512 };

// Every kernel, narrowest first.
inline constexpr VectorKernel kVectorKernels[] = {
    VectorKernel::kPortable, VectorKernel::kAvx2, VectorKernel::kAvx512};

// Whether this processor can run `kernel`.
bool vector_kernel_available(VectorKernel kernel);

// The widest kernel this processor can run (decided once).
VectorKernel fastest_vector_kernel();

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_VECTOR_KERNEL_H_
