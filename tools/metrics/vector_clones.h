// Marks a hot loop to be compiled twice, for the baseline x86-64 processor
// and for one with AVX2, the choice made once when the program starts. The
// loops so marked use only additions, multiplications, divisions and
// comparisons in an order fixed by the source (no fused multiply-add, no
// reordered sums), so both versions give the same bits; the wider vectors
// only do more of them at once.
#ifndef SMPROC_TOOLS_METRICS_VECTOR_CLONES_H_
#define SMPROC_TOOLS_METRICS_VECTOR_CLONES_H_

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(SMPROC_NO_VECTOR_CLONES)
#define SMPROC_METRICS_VECTOR_CLONES \
  __attribute__((target_clones("avx2", "default")))
#else
#define SMPROC_METRICS_VECTOR_CLONES
#endif

#endif  // SMPROC_TOOLS_METRICS_VECTOR_CLONES_H_
