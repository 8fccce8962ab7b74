#include "convert/file_groups.h"

#include <map>

#include "common/file_text.h"

namespace smproc::tools {
namespace {

// Channels of one station and one event belong together. Without an
// event, the start time to the minute stands for it.
std::string group_key(const Channel& c) {
  return station_label(c) + "\n" + c.format + "\n" +
         (c.origin.empty() ? c.start.substr(0, 16) : c.origin);
}

}  // namespace

std::vector<FileGroup> group_files(const std::vector<std::string>& paths,
                                   std::optional<SourceFormat> forced,
                                   std::string_view unit) {
  std::vector<FileGroup> groups;
  struct Loaded {
    std::string path;
    std::string bytes;
    SourceFormat format;
  };
  std::vector<Loaded> records;
  std::vector<StationXml> metadata;
  for (const std::string& path : paths) {
    std::string bytes, err;
    if (!read_file_text(path, &bytes, &err)) {
      groups.push_back({"", {path}, {}, err});
      continue;
    }
    std::optional<SourceFormat> format = detect_format(bytes);
    if (format == SourceFormat::kStationXml) {
      StationXml doc;
      if (!parse_station_xml(path, bytes, &doc, &err)) {
        groups.push_back({"", {path}, {}, err});
      } else {
        metadata.push_back(std::move(doc));
      }
      continue;
    }
    if (forced) format = forced;
    if (!format) {
      groups.push_back(
          {"",
           {path},
           {},
           path +
               ":1: expected a record in one of the formats smconvert reads (" +
               format_options() +
               "), found none of them (--format names one)"});
      continue;
    }
    records.push_back({path, std::move(bytes), *format});
  }
  std::map<std::string, std::size_t> index;
  for (const Loaded& r : records) {
    std::vector<Channel> channels;
    std::string err;
    if (!read_source(r.path, r.bytes, r.format, metadata, &channels, &err,
                     unit)) {
      groups.push_back({"", {r.path}, {}, err});
      continue;
    }
    for (Channel& c : channels) {
      const std::string key = group_key(c);
      auto [it, added] = index.emplace(key, groups.size());
      if (added) groups.push_back({station_label(c), {}, {}, ""});
      FileGroup& g = groups[it->second];
      if (g.files.empty() || g.files.back() != r.path)
        g.files.push_back(r.path);
      g.channels.push_back(std::move(c));
    }
  }
  return groups;
}

std::string folder_name(std::string_view station) {
  std::string s(station);
  for (char& c : s) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                      c == '_';
    if (!keep) c = '_';
  }
  if (s.empty() || s == "." || s == "..") s = "record";
  return s;
}

}  // namespace smproc::tools
