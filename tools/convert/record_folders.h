// From the files of one or many records to their record folders: the files
// are grouped into records (a K-NET record named by its base path or its
// three component files is one record), each record is converted and its
// folder written (record files, record.json, full-rate copy).
#ifndef SMPROC_TOOLS_CONVERT_RECORD_FOLDERS_H_
#define SMPROC_TOOLS_CONVERT_RECORD_FOLDERS_H_

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record_conversion.h"
#include "convert/source_formats.h"

namespace smproc::tools {

enum class FolderLayout {
  kOneRecordInDir,   // one record into DIR itself, several into DIR/<station>
  kFolderPerRecord,  // every record into DIR/<station>
};

// One record found among the files, converted or refused.
struct FolderConversion {
  std::string station;           // "CI.CLC"; empty when no file was read
  std::string files;             // the record's files, comma-separated
  std::string name;              // its folder's name under DIR
  std::filesystem::path folder;  // where it was written
  bool written = false;
  std::string error;  // why it was refused: the whole message after "TOOL: "
  // What was written, for the tool to say.
  std::string start;
  std::size_t samples = 0;
  std::vector<std::string> notes;
  // Per component: the peak the source states and the record files' peak,
  // in gal.
  std::array<std::optional<double>, 3> stated_peak;
  std::array<double, 3> converted_peak{};
};

struct FolderRequest {
  std::vector<std::string> inputs;
  std::optional<SourceFormat> forced;  // --format
  std::string unit;                    // for files that state none
  ConvertOptions options;
  std::filesystem::path out_dir = ".";
  FolderLayout layout = FolderLayout::kOneRecordInDir;
  // Files given but not read (outputs of an earlier conversion): like the
  // inputs, they are never replaced.
  std::vector<std::string> passed_over;
  // Refuse a folder that holds the outputs of another record (amp3.csv,
  // waveforms, metrics, plots) instead of writing beside them.
  bool refuse_other_outputs = false;
};

// What was found among the files.
struct FoldersFound {
  std::size_t records = 0;               // converted or refused
  std::vector<std::string> station_xml;  // the StationXML files read
};

// Converts every record among the inputs, one at a time (a record's samples
// are released before the next is read), and calls `done` with each.
// Folder names are the station's (as folder_name makes them), with _2,
// _3 ... for a station met again. A record whose folder would replace
// one of the files given is refused.
FoldersFound convert_into_folders(
    const FolderRequest& request,
    const std::function<void(const FolderConversion&)>& done);

// True when the inputs name a K-NET record as it was always named: one
// path (a base or one component file) or three component files.
bool knet_form(const std::vector<std::string>& inputs);

// The three K-NET/KiK-net files named by `inputs` as channels, checked to be
// one record.
bool read_knet_record(const std::vector<std::string>& inputs,
                      std::vector<Channel>* channels, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RECORD_FOLDERS_H_
