// Writing the record files smproc reads: qm_velardNS, qm_velardEW and
// qm_velardUD, each two header lines and then the samples in gal, five to a
// line:
//
//   Station AOM006 NS component acceleration (gal) from AOM0061801241951.NS
//   (K-NET) Origin 2018/01/24 19:51:00 JST M6.2, record start 2018/01/24
//   19:51:40 JST, 100Hz, 11400 samples, scale 7845(gal)/8223790
//     -5.530942545955089  -5.541435882968801  -5.538574063783243 ...
//
// smproc reads the first word of each header line as a text item, so each
// line starts with a letter. Each sample is written with the fewest digits
// that read back as the same double, so sample * denominator / numerator,
// rounded, gives back the count.
#ifndef SMPROC_TOOLS_CONVERT_RECORD_WRITER_H_
#define SMPROC_TOOLS_CONVERT_RECORD_WRITER_H_

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/knet_file.h"
#include "convert/source_record.h"
#include "layout/record_files.h"

namespace smproc::tools {

// The whole text of the record file of component `c` holding `channel`
// (at 100 Hz, in gal). Line 1 names station, component, unit, source file
// and format; line 2 the origin, the record start, the rate, the number of
// samples, how the file's unit became gal and every note of the channel
// (where it came from, resampling, window, baseline).
std::string format_record_text(const Channel& channel, Component c);

// The whole text of the record file of component `c` converted from `file`;
// `source_name` is the name of the file it came from (shown in the header)
// and `sensor` is "" for K-NET, "1" or "2" for the KiK-net borehole or
// surface sensor.
std::string format_record_file(const KnetFile& file, Component c,
                               std::string_view source_name,
                               std::string_view sensor);

// One file of a record folder: its name in the folder and its bytes.
struct RecordFolderFile {
  std::string name;
  std::string bytes;
};

// Writes the files of one record into `dir` (created when missing) as one
// unit. Under an exclusive lock on `dir` (flock; two conversions into one
// folder take turns), the files are written into a hidden temporary folder
// inside `dir` and flushed to the disk, then moved to their names, with the
// signals that end the tool held back until all are in place or the
// temporary folder is gone. So the folder holds either all the old files or
// all the new ones, never a mix, and no temporary is left behind. A
// temporary folder left by a killed run is removed by the next one.
// Returns false with *err set ("cannot write ...: <system's reason>").
bool write_record_folder(const std::filesystem::path& dir,
                         const std::vector<RecordFolderFile>& files,
                         std::string* err);

// The three texts (NS, EW, UD) as the record files in `dir`, as one unit
// (write_record_folder).
bool write_record_files(const std::filesystem::path& dir,
                        const std::array<std::string, 3>& texts,
                        std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RECORD_WRITER_H_
