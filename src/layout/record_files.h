// The files smproc reads and writes by fixed names, and the layout of the
// record files, shared by the program and the tools around it.
//
// A record file holds two header records of free text, then the samples of
// one component as decimal numbers, kValuesPerLine to a record, taken at the
// fixed interval kDt.
#ifndef SMPROC_LAYOUT_RECORD_FILES_H_
#define SMPROC_LAYOUT_RECORD_FILES_H_

#include <array>
#include <string_view>

namespace smproc {

// The three components, in the order of every file: north-south, east-west,
// up-down.
inline constexpr std::array<std::string_view, 3> kComponentNames = {"NS", "EW",
                                                                    "UD"};

// The record files of the three components, in the order NS, EW, UD.
inline constexpr std::array<std::string_view, 3> kRecordFileNames = {
    "qm_velardNS", "qm_velardEW", "qm_velardUD"};

// Samples to a record of a record file; the program reads them in groups of
// this many.
inline constexpr int kValuesPerLine = 5;

// The most samples a run takes: the longest transform it computes.
inline constexpr int kMostSamples = 32768;

// The fixed sampling interval in seconds: the single-precision value nearest
// 0.01, carried in double precision.
inline constexpr double kDt = 0.009999999776482582;

// The spectrum file the program writes.
inline constexpr std::string_view kSpectrumFileName = "amp3.csv";

}  // namespace smproc

#endif  // SMPROC_LAYOUT_RECORD_FILES_H_
