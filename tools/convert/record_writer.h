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

// One file of a record folder: its name and its bytes.
struct FolderFile {
  std::string name;
  std::string bytes;
};

// Writes the files of one record (the three record files, full_rate.f64,
// record.json) into `dir`, which must exist. Each first goes to a
// temporary file in `dir`; only when all are written are they renamed to
// their names, in the order given, so a failure while writing leaves the
// folder as it was. Returns false with *err set on failure.
bool write_record_files(const std::filesystem::path& dir,
                        const std::vector<FolderFile>& files, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RECORD_WRITER_H_
