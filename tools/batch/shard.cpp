/*
 * The batch's arguments are split into one part of N. parse_shard reads "K/N". shard_folders makes
 * each folder a one-name item. shard_arguments makes the other arguments items and groups the
 * files into records with group_files, each record's files one item, and it merges all the stream
 * records of one station into one item. deal_out sorts the items and takes every N-th one,
 * starting at the K-th. The StationXML files are added to every part after the dealt items.
 */
#include "batch/shard.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <map>
#include <system_error>

#include "convert/file_groups.h"

namespace smproc::tools {
namespace {

// from_chars would accept a leading '-', so any sign is rejected explicitly. Empty text, text left
// over after the digits and values out of int range all fail.
bool whole_number(std::string_view text, int* out) {
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() &&
         !text.empty() && text.front() != '-' && text.front() != '+';
}

// Deals out the items (each one or more arguments, named by its first)
// in name order: part K takes the K-th, (K+N)-th ... of them.
std::vector<std::string> deal_out(std::vector<std::vector<std::string>> items,
                                  const Shard& shard) {
  // Vectors compare element by element, and each item's files are already sorted, so items are
  // ordered by their first, smallest name.
  std::sort(items.begin(), items.end());
  std::vector<std::string> part;
  const auto count = static_cast<std::size_t>(shard.count);
  // index >= 1 comes from parse_shard. For example, K=2 and N=3 over 7 items takes indices 1 and
  // 4; a K larger than the item count gives an empty part.
  for (std::size_t i = static_cast<std::size_t>(shard.index - 1);
       i < items.size(); i += count) {
    part.insert(part.end(), items[i].begin(), items[i].end());
  }
  return part;
}

}  // namespace

std::optional<Shard> parse_shard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Shard s;
  if (!whole_number(text.substr(0, slash), &s.index) ||
      !whole_number(text.substr(slash + 1), &s.count)) {
    return std::nullopt;
  }
  // Rejects "0/3" and "4/3" as well as a zero count.
  if (s.index < 1 || s.count < 1 || s.index > s.count) return std::nullopt;
  return s;
}

std::vector<std::string> shard_folders(std::vector<std::string> folders,
                                       const Shard& shard) {
  std::vector<std::vector<std::string>> items;
  for (std::string& f : folders) items.push_back({std::move(f)});
  return deal_out(std::move(items), shard);
}

std::vector<std::string> shard_arguments(
    const std::vector<std::string>& arguments, const Shard& shard) {
  std::vector<std::vector<std::string>> items;
  std::vector<std::string> files;
  for (const std::string& arg : arguments) {
    std::error_code ec;
    // With the error_code form, a missing path or a failed stat gives false, so the argument is
    // dealt out as a folder item instead of throwing.
    if (std::filesystem::is_regular_file(arg, ec)) {
      files.push_back(arg);
    } else {
      items.push_back({arg});
    }
  }
  // Without files, no grouping is done and the StationXML list is not needed.
  if (files.empty()) return deal_out(std::move(items), shard);
  const GroupedFiles grouped = group_files(files, GroupOptions{});
  // A station's several streams (a record each) stay in one part, where
  // they are told apart and named as in the whole batch.
  std::map<std::string, std::size_t> streams_of;
  // Each group is taken by value so that its files can be moved into items.
  for (FileGroup g : grouped.groups) {
    if (!g.stream.empty()) {
      // A station's first stream group records its item's index. Later stream groups of that
      // station join that item, which is re-sorted and deduplicated so its first name stays the
      // smallest. Groups without a stream always get an item of their own.
      const auto [it, added] = streams_of.emplace(g.station, items.size());
      if (!added) {
        std::vector<std::string>& item = items[it->second];
        item.insert(item.end(), g.files.begin(), g.files.end());
        std::sort(item.begin(), item.end());
        item.erase(std::unique(item.begin(), item.end()), item.end());
        continue;
      }
    }
    std::sort(g.files.begin(), g.files.end());
    items.push_back(std::move(g.files));
  }
  std::vector<std::string> part = deal_out(std::move(items), shard);
  part.insert(part.end(), grouped.station_xml.begin(),
              grouped.station_xml.end());
  return part;
}

}  // namespace smproc::tools
