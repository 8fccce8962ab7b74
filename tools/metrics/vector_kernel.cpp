/*
 * Reports which vector kernels the running processor supports, using the compiler's CPU-feature
 * builtin. The widest one is computed on the first call and then cached.
 */
#include "metrics/vector_kernel.h"

#include "metrics/vector_lanes.h"

namespace smproc::metrics {

bool vector_kernel_available(VectorKernel kernel) {
  switch (kernel) {
    case VectorKernel::kPortable:
      return true;
    case VectorKernel::kAvx2:
#if SMPROC_METRICS_HAS_AVX
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case VectorKernel::kAvx512:
#if SMPROC_METRICS_HAS_AVX
      return __builtin_cpu_supports("avx512f");
#else
      return false;
#endif
  }
  return false;
}

VectorKernel fastest_vector_kernel() {
  static const VectorKernel kernel = [] {
    VectorKernel widest = VectorKernel::kPortable;
    // kVectorKernels runs narrowest first, so the last available kernel wins. Where
    // SMPROC_METRICS_HAS_AVX is 0, only kPortable remains.
    for (VectorKernel k : kVectorKernels) {
      if (vector_kernel_available(k)) widest = k;
    }
    return widest;
  }();
  return kernel;
}

}  // namespace smproc::metrics
