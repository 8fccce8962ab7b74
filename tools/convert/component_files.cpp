/*
 * Resolves command-line arguments to the NS, EW and UD files of one record, and checks that the
 * loaded files agree. find_component_files dispatches on the argument count. Three paths go to
 * find_three. A single path whose extension parses and which exists goes to find_by_one_file; any
 * other single path is taken as a base for find_by_base, which tries each sensor suffix. Paths are
 * stored at the index of their Component value. check_one_record compares the loaded headers field
 * by field through same_in_all.
 */
#include "convert/component_files.h"

#include <system_error>

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

// Iteration order only: a path's slot comes from casting its component, not from its position
// here.
constexpr std::array<Component, 3> kComponents = {
    Component::kNS, Component::kEW, Component::kUD};
constexpr std::array<std::string_view, 3> kSensors = {"", "1", "2"};

std::string sensor_description(std::string_view sensor) {
  if (sensor.empty()) return "NS/EW/UD";
  const std::string s(sensor);
  return "NS" + s + "/EW" + s + "/UD" + s;
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  // With the error_code overload, a missing or unreadable path gives false instead of throwing.
  return fs::is_regular_file(p, ec);
}

fs::path with_extension(fs::path base, Component c, std::string_view sensor) {
  // The suffix is appended rather than replacing an extension, so a base containing a dot keeps
  // it: "X.1" becomes "X.1.NS".
  base += ".";
  base += component_name(c);
  base += sensor;
  return base;
}

ComponentFiles set_of(const fs::path& base, std::string_view sensor) {
  ComponentFiles files;
  files.sensor = sensor;
  for (Component c : kComponents) {
    files.paths[static_cast<std::size_t>(c)] = with_extension(base, c, sensor);
  }
  return files;
}

bool all_exist(const ComponentFiles& files) {
  for (const fs::path& p : files.paths) {
    if (!is_file(p)) return false;
  }
  return true;
}

bool find_by_base(const fs::path& base, ComponentFiles* out, std::string* err) {
  std::vector<ComponentFiles> complete;
  for (std::string_view sensor : kSensors) {
    ComponentFiles files = set_of(base, sensor);
    // Only sets where all three files exist count.
    if (all_exist(files)) complete.push_back(files);
  }
  // Exactly one complete set is accepted. None is one error; several are another, which lists them
  // and suggests a file from the last set.
  if (complete.size() == 1) {
    *out = complete.front();
    return true;
  }
  if (complete.empty()) {
    *err = base.string() + ": found no complete set of component files " +
           base.string() + ".NS, .EW, .UD (or .NS1/.EW1/.UD1, .NS2/.EW2/.UD2)";
    return false;
  }
  *err = base.string() + ": more than one set of component files exists (";
  for (std::size_t i = 0; i < complete.size(); ++i) {
    *err += (i ? ", " : "") + sensor_description(complete[i].sensor);
  }
  *err += "); name one file of the set wanted, such as " +
          with_extension(base, Component::kNS, complete.back().sensor).string();
  return false;
}

bool find_by_one_file(const fs::path& file, const ExtensionParts& parts,
                      ComponentFiles* out, std::string* err) {
  fs::path base = file;
  // Strips the component extension ("X.NS2" becomes "X"), then rebuilds the set with the same
  // sensor, so the named file is one of the three.
  base.replace_extension();
  *out = set_of(base, parts.sensor);
  for (const fs::path& p : out->paths) {
    if (!is_file(p)) {
      *err = file.string() + ": the other files of its set are needed too, " +
             "and " + p.string() + " does not exist";
      return false;
    }
  }
  return true;
}

bool find_three(const std::vector<std::string>& args, ComponentFiles* out,
                std::string* err) {
  // Rejects a second file of any component. With three arguments and no repeats, each slot is
  // filled exactly once.
  std::array<bool, 3> seen = {false, false, false};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const fs::path p = args[i];
    const std::optional<ExtensionParts> parts = parse_extension(p);
    if (!parts) {
      *err = args[i] +
             ": expected a component file ending in .NS, .EW or .UD "
             "(or .NS1.., .NS2..)";
      return false;
    }
    const auto k = static_cast<std::size_t>(parts->component);
    if (seen[k]) {
      *err = args[i] + ": a second " +
             std::string(component_name(parts->component)) + " file";
      return false;
    }
    // Every argument after the first must name the sensor of the ones before it.
    if (i > 0 && parts->sensor != out->sensor) {
      *err = args[i] + ": not of the same sensor as " + args[0] + " (" +
             sensor_description(parts->sensor) + " and " +
             sensor_description(out->sensor) + ")";
      return false;
    }
    seen[k] = true;
    out->sensor = parts->sensor;
    out->paths[k] = p;
  }
  // Existence is checked only after all three names parse, so naming errors are reported first.
  for (const fs::path& p : out->paths) {
    if (!is_file(p)) {
      *err = p.string() + ": no such file";
      return false;
    }
  }
  return true;
}

// Checks that one value is the same in the three files. `line` is the
// header line it comes from, 0 for the counts.
template <typename T>
bool same_in_all(const std::array<KnetFile, 3>& files,
                 const std::array<std::string, 3>& names, std::string_view what,
                 int line, T (*get)(const KnetFile&), std::string* err) {
  auto text = [](const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else {
      return std::to_string(v);
    }
  };
  for (std::size_t i = 1; i < files.size(); ++i) {
    // Each file is compared with the first one. The first mismatch is reported with that file's
    // name and its header line.
    const T want = get(files[0]);
    const T found = get(files[i]);
    if (want != found) {
      *err = names[i];
      if (line != 0) {
        *err += ':';
        *err += std::to_string(line);
      }
      *err += ": expected the " + std::string(what) + " of " + names[0] + ", " +
              text(want) + ", found " + text(found);
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<ExtensionParts> parse_extension(const fs::path& p) {
  const std::string ext = p.extension().string();
  // The extension includes its dot: ".NS" has 3 characters and ".NS1" has 4. substr(3) is the
  // sensor digit, or empty.
  if (ext.size() < 3 || ext.size() > 4) return std::nullopt;
  const std::string_view sensor = std::string_view(ext).substr(3);
  if (!sensor.empty() && sensor != "1" && sensor != "2") return std::nullopt;
  for (Component c : kComponents) {
    // The two letters after the dot must match component_name exactly.
    if (std::string_view(ext).substr(1, 2) == component_name(c)) {
      return ExtensionParts{c, std::string(sensor)};
    }
  }
  return std::nullopt;
}

bool find_component_files(const std::vector<std::string>& args,
                          ComponentFiles* out, std::string* err) {
  if (args.size() == 3) return find_three(args, out, err);
  if (args.size() != 1) {
    *err =
        "expected one path (BASE or one component file) or three component "
        "files, got " +
        std::to_string(args.size());
    return false;
  }
  const fs::path p = args[0];
  const std::optional<ExtensionParts> parts = parse_extension(p);
  // A single path counts as a component file only if its extension parses and it is a regular
  // file. Otherwise it is a base, so a missing "B.NS" is searched as "B.NS.NS" and the other
  // suffixes.
  if (parts && is_file(p)) return find_by_one_file(p, *parts, out, err);
  return find_by_base(p, out, err);
}

bool check_one_record(const std::array<KnetFile, 3>& files,
                      const std::array<std::string, 3>& names,
                      std::string* err) {
  // First, each file's direction must name the component of its own slot.
  for (Component c : kComponents) {
    const auto k = static_cast<std::size_t>(c);
    const std::string& dir = files[k].header.direction;
    if (direction_component(dir) != c) {
      *err = names[k] + ":13: expected the direction of the " +
             std::string(component_name(c)) + " component, found " + dir;
      return false;
    }
  }
  using S = std::string;
  // The checks run in order and && stops at the first mismatch, so err holds only that one.
  return same_in_all<S>(
             files, names, "station code", 6,
             [](const KnetFile& f) { return f.header.station_code; }, err) &&
         same_in_all<S>(
             files, names, "origin time", 1,
             [](const KnetFile& f) { return f.header.origin_time; }, err) &&
         same_in_all<S>(
             files, names, "record start time", 10,
             [](const KnetFile& f) { return f.header.record_time; }, err) &&
         same_in_all<int>(
             files, names, "sampling rate in Hz", 11,
             [](const KnetFile& f) { return f.header.sampling_hz; }, err) &&
         same_in_all<std::size_t>(
             files, names, "number of counts", 0,
             [](const KnetFile& f) { return f.counts.size(); }, err);
}

}  // namespace smproc::tools
