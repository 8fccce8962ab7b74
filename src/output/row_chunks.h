// How the output files hand their rows to the text layer: rendered this many
// at a time into one text, handed over together.
#ifndef SMPROC_OUTPUT_ROW_CHUNKS_H_
#define SMPROC_OUTPUT_ROW_CHUNKS_H_

namespace smproc {

inline constexpr int kRowsPerChunk = 256;

}  // namespace smproc

#endif  // SMPROC_OUTPUT_ROW_CHUNKS_H_
