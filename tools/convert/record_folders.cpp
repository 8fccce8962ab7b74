// From the files of records to record folders: grouping, converting and
// writing each record in turn.
#include "convert/record_folders.h"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>
#include <utility>

#include "common/file_text.h"
#include "common/message_parts.h"
#include "common/output_file.h"
#include "common/record_description.h"
#include "convert/component_files.h"
#include "convert/file_groups.h"
#include "convert/full_rate_copy.h"
#include "convert/knet_file.h"
#include "convert/record_writer.h"
#include "layout/record_files.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// Writes one record into `dir`, unless that would replace one of the files
// given (`given`).
bool write_record(const fs::path& dir, const ConvertedRecord& record,
                  const std::vector<fs::path>& given, std::string* err) {
  std::vector<RecordFolderFile> files;
  for (std::size_t k = 0; k < record.texts.size(); ++k) {
    files.push_back({std::string(kRecordFileNames[k]), record.texts[k]});
  }
  files.push_back(
      {std::string(kFullRateFile), full_rate_bytes(record.full_rate)});
  files.push_back({std::string(kRecordDescriptionFile),
                   record_description_text(record.description)});
  for (const RecordFolderFile& f : files) {
    if (output_is_an_input(dir / f.name, given, err)) return false;
  }
  return write_record_folder(dir, files, err);
}

// The files in `dir` that the tools write after a conversion (amp3.csv,
// waveform, metrics, plots): those of a record other than the one about
// to be written there.
std::vector<std::string> other_outputs(const fs::path& dir,
                                       const ConvertedRecord& record) {
  std::error_code ec;
  std::vector<std::string> found;
  if (!fs::is_directory(dir, ec)) return found;
  // The same record converted again: its first header line is the same.
  std::string text, err;
  const fs::path ns = dir / std::string(kRecordFileNames[0]);
  if (read_file_text(ns, &text, &err) &&
      text.substr(0, text.find('\n')) ==
          record.texts[0].substr(0, record.texts[0].find('\n'))) {
    return found;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file(ec) &&
        (ext == ".csv" || ext == ".svg" || ext == ".html")) {
      found.push_back(entry.path().filename().string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The records among the inputs: a K-NET record named as it always was, else
// the files grouped by station and event.
GroupedFiles find_records(const FolderRequest& request) {
  GroupedFiles grouped;
  if (knet_form(request.inputs) &&
      (!request.forced || request.forced == SourceFormat::kKnet)) {
    FileGroup g;
    g.files = request.inputs;
    if (read_knet_record(request.inputs, &g.channels, &g.error)) {
      g.station = station_label(g.channels[0]);
    }
    grouped.groups.push_back(std::move(g));
    return grouped;
  }
  GroupOptions options;
  options.forced = request.forced;
  options.unit = request.unit;
  return group_files(request.inputs, options);
}

// The folder name of a record: its station's, with _2, _3 ... for a station
// met again.
std::string unused_name(const std::string& label, std::set<std::string>* used) {
  std::string name = folder_name(label);
  for (int k = 2; used->count(name); ++k) {
    name = folder_name(label) + "_" + std::to_string(k);
  }
  used->insert(name);
  return name;
}

// Converts one group and writes its folder; `in_dir`: the one record goes
// into the output folder itself.
FolderConversion convert_group(FileGroup& g, const FolderRequest& request,
                               bool in_dir, std::set<std::string>* used) {
  FolderConversion c;
  // One of a station's several streams is named with it: "CI.MIKB.HN".
  const std::string stream = g.stream.empty() ? "" : "." + g.stream;
  c.station = g.station + stream;
  c.files = comma_list(g.files);
  // How a refusal is introduced: alone it needs no station.
  const std::string refused =
      in_dir ? "" : g.station + ": refused (" + c.files + "): ";
  if (!g.error.empty()) {
    c.error = (in_dir ? "" : "refused: ") + g.error;
    return c;
  }
  ConvertedRecord record;
  std::string err;
  if (!convert_channels(std::move(g.channels), request.options, &record,
                        &err)) {
    c.error = in_dir ? c.files + ": " + err : refused + err;
    return c;
  }
  c.name = unused_name(record.description.station_label() + stream, used);
  c.folder = in_dir ? request.out_dir : request.out_dir / c.name;
  if (request.refuse_other_outputs) {
    const std::vector<std::string> others = other_outputs(c.folder, record);
    if (!others.empty()) {
      c.error = refused + c.folder.string() +
                " holds outputs of another record (" + comma_list(others) +
                "): convert into another folder, or give --force to write "
                "beside them";
      return c;
    }
  }
  std::vector<fs::path> given(request.inputs.begin(), request.inputs.end());
  given.insert(given.end(), request.passed_over.begin(),
               request.passed_over.end());
  if (!write_record(c.folder, record, given, &c.error)) {
    c.error = refused + c.error;
    return c;
  }
  c.written = true;
  c.station = record.station + stream;
  c.start = record.start;
  c.samples = record.samples;
  c.notes = record.notes;
  c.stated_peak = record.stated_peak;
  c.converted_peak = record.converted_peak;
  return c;
}

}  // namespace

bool read_knet_record(const std::vector<std::string>& inputs,
                      std::vector<Channel>* channels, std::string* err) {
  ComponentFiles files;
  if (!find_component_files(inputs, &files, err)) return false;
  std::array<KnetFile, 3> records;
  std::array<std::string, 3> names;
  for (std::size_t k = 0; k < records.size(); ++k) {
    names[k] = files.paths[k].string();
    std::string text;
    if (!read_file_text(files.paths[k], &text, err) ||
        !parse_knet_file(names[k], text, KnetReadOptions{true}, &records[k],
                         err)) {
      return false;
    }
  }
  if (!check_one_record(records, names, err)) return false;
  for (std::size_t k = 0; k < records.size(); ++k) {
    channels->push_back(knet_channel(records[k], names[k], files.sensor));
  }
  return true;
}

bool knet_form(const std::vector<std::string>& inputs) {
  if (inputs.size() == 1) {
    std::error_code ec;
    const fs::path p = inputs[0];
    return parse_extension(p).has_value() ||
           (!p.has_extension() && !fs::exists(p, ec));
  }
  if (inputs.size() != 3) return false;
  for (const std::string& s : inputs) {
    if (!parse_extension(s)) return false;
  }
  return true;
}

FoldersFound convert_into_folders(
    const FolderRequest& request,
    const std::function<void(const FolderConversion&)>& done) {
  GroupedFiles grouped = find_records(request);
  const bool in_dir = request.layout == FolderLayout::kOneRecordInDir &&
                      grouped.groups.size() == 1;
  std::set<std::string> used;
  for (FileGroup& g : grouped.groups) {
    done(convert_group(g, request, in_dir, &used));
  }
  return {grouped.groups.size(), std::move(grouped.station_xml)};
}

}  // namespace smproc::tools
