#include "convert/file_groups.h"

#include <algorithm>
#include <map>

#include "common/file_text.h"
#include "layout/record_files.h"

namespace smproc::tools {
namespace {

// Channels of one station and one event belong together. Without an
// event, the start time to the minute stands for it.
std::string group_key(const Channel& c) {
  return station_label(c) + "\n" + c.format + "\n" +
         (c.origin.empty() ? c.start.substr(0, 16) : c.origin);
}

// The band and instrument letters of a channel named by a stream code
// ("HN" of "HNE" or "01.HNE"); empty for a name of another kind ("360 Deg",
// "N-S").
std::string_view stream_letters(std::string_view name) {
  const std::string_view code = name.substr(name.rfind('.') + 1);
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (code.size() != 3 || !upper(code[0]) || !upper(code[1]) ||
      !(upper(code[2]) || digit(code[2]))) {
    return {};
  }
  return code.substr(0, 2);
}

// Group g as one group per stream, when it holds more channels than a
// record (NS, EW, UD) and each of them is named by a stream code; else g as
// it is.
std::vector<FileGroup> split_streams(FileGroup g) {
  std::vector<FileGroup> out;
  if (g.channels.size() <= kComponentNames.size()) {
    out.push_back(std::move(g));
    return out;
  }
  std::vector<std::string> letters;
  for (const Channel& c : g.channels) {
    letters.emplace_back(stream_letters(c.name));
    if (letters.back().empty()) {
      out.push_back(std::move(g));
      return out;
    }
  }
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < g.channels.size(); ++i) {
    auto [it, added] =
        index.emplace(g.channels[i].location + "." + letters[i], out.size());
    if (added) out.push_back({g.station, {}, {}, "", letters[i]});
    FileGroup& part = out[it->second];
    const std::string& file = g.channels[i].source;
    if (std::find(part.files.begin(), part.files.end(), file) ==
        part.files.end()) {
      part.files.push_back(file);
    }
    part.channels.push_back(std::move(g.channels[i]));
  }
  if (out.size() == 1) out[0].stream.clear();
  return out;
}

}  // namespace

namespace {

struct Loaded {
  std::string path;
  std::string bytes;
  SourceFormat format;
};

// " (the content looks like COSMOS: --format cosmos)" when a forced format
// is not the one the content shows.
std::string format_hint(std::string_view bytes, SourceFormat forced) {
  const std::optional<SourceFormat> seen = detect_format(bytes);
  if (!seen || *seen == forced) return "";
  const FormatSpec& spec = format_spec(*seen);
  return " (the content looks like " + std::string(spec.title) + ": --format " +
         std::string(spec.option) + ")";
}

// Reads each file; StationXML files go to *metadata, record files to
// *records, and a file that cannot be read makes a group with its error.
void load_files(const std::vector<std::string>& paths,
                const GroupOptions& options, std::vector<Loaded>* records,
                std::vector<StationXml>* metadata, GroupedFiles* out) {
  for (const std::string& path : paths) {
    std::string bytes, err;
    if (!read_file_text(path, &bytes, &err)) {
      out->groups.push_back({"", {path}, {}, err, ""});
      continue;
    }
    std::optional<SourceFormat> format = detect_format(bytes);
    if (format == SourceFormat::kStationXml) {
      StationXml doc;
      if (!parse_station_xml(path, bytes, &doc, &err)) {
        out->groups.push_back({"", {path}, {}, err, ""});
      } else {
        metadata->push_back(std::move(doc));
        out->station_xml.push_back(path);
      }
      continue;
    }
    if (options.forced) format = options.forced;
    if (!format) {
      out->groups.push_back(
          {"",
           {path},
           {},
           path +
               ":1: expected a record in one of the formats smconvert reads (" +
               format_options() + "), found none of them (--format names one)",
           ""});
      continue;
    }
    records->push_back({path, std::move(bytes), *format});
  }
}

}  // namespace

GroupedFiles group_files(const std::vector<std::string>& paths,
                         const GroupOptions& options) {
  GroupedFiles out;
  std::vector<Loaded> records;
  std::vector<StationXml> metadata;
  load_files(paths, options, &records, &metadata, &out);
  ReadContext context;
  context.metadata = metadata;
  context.unit = options.unit;
  std::map<std::string, std::size_t> index;
  for (const Loaded& r : records) {
    std::vector<Channel> channels;
    std::string err;
    if (!read_source(r.path, r.bytes, r.format, context, &channels, &err)) {
      if (options.forced) err += format_hint(r.bytes, *options.forced);
      out.groups.push_back({"", {r.path}, {}, err, ""});
      continue;
    }
    for (Channel& c : channels) {
      const std::string key = group_key(c);
      auto [it, added] = index.emplace(key, out.groups.size());
      if (added) out.groups.push_back({station_label(c), {}, {}, "", ""});
      FileGroup& g = out.groups[it->second];
      if (g.files.empty() || g.files.back() != r.path)
        g.files.push_back(r.path);
      g.channels.push_back(std::move(c));
    }
  }
  std::vector<FileGroup> groups;
  for (FileGroup& g : out.groups) {
    for (FileGroup& part : split_streams(std::move(g))) {
      groups.push_back(std::move(part));
    }
  }
  out.groups = std::move(groups);
  return out;
}

std::string folder_name(std::string_view station) {
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9');
  };
  std::string s;
  std::size_t i = 0;
  while (i < station.size()) {
    std::size_t end = i;
    bool separator = false;  // the run holds more than '.' and '-'
    while (end < station.size() && !word(station[end])) {
      separator = separator || (station[end] != '.' && station[end] != '-');
      ++end;
    }
    if (!separator) {
      s.append(station.substr(i, end - i));
    } else if (!s.empty() && end < station.size()) {
      s += '_';
    }
    while (end < station.size() && word(station[end])) s += station[end++];
    i = end;
  }
  if (s.empty() || s == "." || s == "..") s = "record";
  return s;
}

}  // namespace smproc::tools
