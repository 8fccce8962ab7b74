// Sorting the files named on the command line into records: every file is
// read (its format told from its content, or forced), StationXML files
// lend their metadata to the miniSEED files, and the channels are grouped
// by station and event, one record per group.
#ifndef SMPROC_TOOLS_CONVERT_FILE_GROUPS_H_
#define SMPROC_TOOLS_CONVERT_FILE_GROUPS_H_

#include <optional>
#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "convert/source_record.h"

namespace smproc::tools {

struct FileGroup {
  std::string station;             // "CI.CLC"; empty for a file not read
  std::vector<std::string> files;  // the files of the group, in order given
  std::vector<Channel> channels;
  std::string error;   // set when a file of the group could not be read
  std::string stream;  // "HN": the stream, for one of a station's several;
                       // else empty
};

struct GroupOptions {
  std::optional<SourceFormat> forced;  // --format
  std::string unit;                    // --unit
};

struct GroupedFiles {
  std::vector<FileGroup> groups;
  std::vector<std::string> station_xml;  // the StationXML files read
};

// Reads the files and groups their channels. A group of more channels than
// a record holds, each named by a stream code (band and instrument letters
// and orientation: "HNE", "01.BNZ"), is one group per stream (location,
// band and instrument): a station that sends its motion at two rates, or
// from two sensors, gives a record of each. A file that cannot be read
// (or whose format is not known) makes a group of its own with `error` set;
// when a forced format does not read a file that looks like another format,
// the error names that format.
GroupedFiles group_files(const std::vector<std::string>& paths,
                         const GroupOptions& options);

// The folder name of a station label: letters and digits kept, and '.' and
// '-' between them ("CI.CLC", "AK.BMR.--"); any other run of spaces and
// punctuation becomes one '_', and none is left at either end
// ("San Francisco, 1295 Shafter, F": "San_Francisco_1295_Shafter_F").
std::string folder_name(std::string_view station);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_FILE_GROUPS_H_
