// smconvert: converts one K-NET or KiK-net accelerogram (three component
// files of counts) into the three record files smproc reads.
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file_text.h"
#include "convert/component_files.h"
#include "convert/knet_file.h"
#include "convert/record_writer.h"

namespace {

namespace fs = std::filesystem;
using smproc::tools::Component;
using smproc::tools::KnetFile;

constexpr const char* kUsage =
    "Usage: smconvert [--allow-rate] [-o DIR] RECORD\n"
    "\n"
    "Converts one K-NET or KiK-net accelerogram (ASCII files of counts, one "
    "per\n"
    "component) into qm_velardNS, qm_velardEW and qm_velardUD, the record "
    "files\n"
    "smproc reads: acceleration in gal, five values to a line.\n"
    "\n"
    "RECORD is one of\n"
    "  BASE        the path without extension, e.g. data/AOM0061801241951:\n"
    "              BASE.NS, BASE.EW, BASE.UD (or the KiK-net BASE.NS1.. or\n"
    "              BASE.NS2..; when both exist, name one file of the set)\n"
    "  BASE.NS2    one component file; the other two of its set are taken\n"
    "  A B C       the three component files, in any order\n"
    "\n"
    "  -o DIR        write the record files into DIR (created when missing;\n"
    "                default: the current folder); existing ones are replaced\n"
    "  --allow-rate  convert a record not sampled at 100 Hz (smproc takes "
    "every\n"
    "                record as sampled at 0.01 s)\n"
    "  --help        show this text\n";

struct Options {
  bool allow_any_rate = false;
  fs::path out_dir = ".";
  std::vector<std::string> inputs;
};

// Returns 0 when the arguments are good, else the exit status to end with.
int parse_arguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return -1;
    }
    if (arg == "--allow-rate") {
      options->allow_any_rate = true;
    } else if (arg == "-o") {
      if (i + 1 == argc) {
        std::cerr << "smconvert: -o needs a folder\n";
        return 2;
      }
      options->out_dir = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      std::cerr << "smconvert: unknown option " << arg << "\n\n" << kUsage;
      return 2;
    } else {
      options->inputs.emplace_back(arg);
    }
  }
  if (options->inputs.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  return 0;
}

int convert(const Options& options) {
  std::string err;
  smproc::tools::ComponentFiles files;
  if (!smproc::tools::find_component_files(options.inputs, &files, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 1;
  }
  std::array<KnetFile, 3> records;
  std::array<std::string, 3> names;
  const smproc::tools::KnetReadOptions read_options{options.allow_any_rate};
  for (std::size_t k = 0; k < records.size(); ++k) {
    names[k] = files.paths[k].string();
    std::string text;
    if (!smproc::tools::read_file_text(files.paths[k], &text, &err) ||
        !smproc::tools::parse_knet_file(names[k], text, read_options,
                                        &records[k], &err)) {
      std::cerr << "smconvert: " << err << '\n';
      return 1;
    }
  }
  if (!smproc::tools::check_one_record(records, names, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 1;
  }

  std::array<std::string, 3> texts;
  for (std::size_t k = 0; k < records.size(); ++k) {
    texts[k] = smproc::tools::format_record_file(
        records[k], static_cast<Component>(k),
        files.paths[k].filename().string(), files.sensor);
  }
  std::error_code ec;
  fs::create_directories(options.out_dir, ec);
  if (ec) {
    std::cerr << "smconvert: cannot create " << options.out_dir.string() << ": "
              << ec.message() << '\n';
    return 1;
  }
  if (!smproc::tools::write_record_files(options.out_dir, texts, &err)) {
    std::cerr << "smconvert: " << err << '\n';
    return 1;
  }

  const smproc::tools::KnetHeader& h = records[0].header;
  const std::size_t n = records[0].counts.size();
  std::cout << "smconvert: " << h.station_code << " record of " << h.record_time
            << ", " << n << " samples at " << h.sampling_hz << " Hz -> "
            << (options.out_dir / "qm_velard{NS,EW,UD}").string() << '\n';
  if (h.sampling_hz != smproc::tools::kSmprocRateHz) {
    std::cerr << "smconvert: warning: the record is sampled at "
              << h.sampling_hz << " Hz; smproc will take it as 100 Hz\n";
  }
  if (n % smproc::kValuesPerLine != 0) {
    std::cerr << "smconvert: note: smproc reads samples five at a time and "
                 "will use the first "
              << n - n % smproc::kValuesPerLine << " of " << n << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = parse_arguments(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  return convert(options);
}
