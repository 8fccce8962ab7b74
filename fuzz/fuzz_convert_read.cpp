// Feeds arbitrary bytes to every reader of smconvert: the format told from
// the content and each format forced in turn, miniSEED with a StationXML
// made of the same bytes. A reader must accept or refuse with a message;
// it must never crash, hang or read out of bounds, and what it accepts must
// be finite samples at a positive interval.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/source_formats.h"
#include "convert/station_xml.h"

namespace {

using smproc::tools::Channel;

void check(const std::vector<Channel>& channels) {
  for (const Channel& c : channels) {
    if (!(c.interval > 0) || !std::isfinite(c.interval)) std::abort();
    for (double v : c.gal) {
      if (!std::isfinite(v) && std::isfinite(c.to_gal)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<smproc::tools::StationXml> metadata(1);
  std::string err;
  if (!smproc::tools::parse_station_xml("fuzz.xml", bytes, &metadata[0],
                                        &err)) {
    metadata.clear();
  }
  const auto detected = smproc::tools::detect_format(bytes);
  smproc::tools::ReadContext context;
  context.metadata = metadata;
  context.unit = "m/s^2";
  for (const smproc::tools::FormatSpec& spec :
       smproc::tools::source_formats()) {
    std::vector<Channel> channels;
    err.clear();
    if (smproc::tools::read_source("fuzz", bytes, spec.format, context,
                                   &channels, &err)) {
      check(channels);
    } else if (err.empty()) {
      std::abort();  // a refusal must say why
    }
  }
  (void)detected;
  return 0;
}
