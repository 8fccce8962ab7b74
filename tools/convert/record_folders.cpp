#include "convert/record_folders.h"

#include <array>
#include <set>
#include <system_error>
#include <utility>

#include "common/file_text.h"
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

std::string joined(const std::vector<std::string>& files) {
  std::string s;
  for (const std::string& f : files) s += (s.empty() ? "" : ", ") + f;
  return s;
}

bool write_record(const fs::path& dir, const ConvertedRecord& record,
                  std::string* err) {
  std::vector<RecordFolderFile> files;
  for (std::size_t k = 0; k < record.texts.size(); ++k) {
    files.push_back({std::string(kRecordFileNames[k]), record.texts[k]});
  }
  files.push_back(
      {std::string(kFullRateFile), full_rate_bytes(record.full_rate)});
  files.push_back({std::string(kRecordDescriptionFile),
                   record_description_text(record.description)});
  return write_record_folder(dir, files, err);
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

void convert_into_folders(
    const FolderRequest& request,
    const std::function<void(const FolderConversion&)>& done) {
  std::vector<FileGroup> groups;
  if (knet_form(request.inputs) &&
      (!request.forced || request.forced == SourceFormat::kKnet)) {
    FileGroup g;
    g.files = request.inputs;
    if (read_knet_record(request.inputs, &g.channels, &g.error)) {
      g.station = station_label(g.channels[0]);
    }
    groups.push_back(std::move(g));
  } else {
    GroupOptions options;
    options.forced = request.forced;
    options.unit = request.unit;
    groups = group_files(request.inputs, options).groups;
  }

  const bool in_dir =
      request.layout == FolderLayout::kOneRecordInDir && groups.size() == 1;
  std::set<std::string> used;
  for (FileGroup& g : groups) {
    FolderConversion c;
    c.station = g.station;
    c.files = joined(g.files);
    const std::string& files = c.files;
    // How a refusal is introduced: alone it needs no station.
    const std::string refused =
        in_dir ? "" : g.station + ": refused (" + files + "): ";
    if (!g.error.empty()) {
      c.error = (in_dir ? "" : "refused: ") + g.error;
      done(c);
      continue;
    }
    ConvertedRecord record;
    std::string err;
    if (!convert_channels(std::move(g.channels), request.options, &record,
                          &err)) {
      c.error = in_dir ? files + ": " + err : refused + err;
      done(c);
      continue;
    }
    const std::string label = record.description.station_label();
    c.name = folder_name(label);
    for (int k = 2; used.count(c.name); ++k) {
      c.name = folder_name(label) + "_" + std::to_string(k);
    }
    used.insert(c.name);
    c.folder = in_dir ? request.out_dir : request.out_dir / c.name;
    if (!write_record(c.folder, record, &err)) {
      c.error = refused + err;
    } else {
      c.written = true;
      c.station = record.station;
      c.start = record.start;
      c.samples = record.samples;
      c.notes = record.notes;
    }
    done(c);
  }
}

}  // namespace smproc::tools
