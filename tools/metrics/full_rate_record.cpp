/*
 * Turns the full_rate entry of a record description into a FullRateCopy, then reads that copy's
 * three components of bare little-endian float64 samples into a ThreeComponents. full_rate_copy_of
 * checks only that the named file lies directly in the record's folder. read_full_rate_record
 * checks the description's rate and count against the file's exact size before it reads any
 * sample. Both report failure as false with a message that begins with a file path.
 */
#include "metrics/full_rate_record.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace smproc::metrics {
namespace {

constexpr std::size_t kValueBytes = 8;

// The value of eight bytes in little-endian order.
double little_endian_double(const unsigned char* p) {
  std::uint64_t bits = 0;
  // The bits are built from the last byte down, so p[0] ends up lowest whatever the host's byte
  // order: bytes 00 00 00 00 00 00 F0 3F give 0x3FF0000000000000, which is 1.0.
  for (int k = 7; k >= 0; --k) bits = (bits << 8) | p[k];
  return std::bit_cast<double>(bits);
}

std::string system_reason() {
  return std::error_code(errno, std::generic_category()).message();
}

}  // namespace

bool full_rate_copy_of(const std::filesystem::path& folder,
                       const tools::RecordDescription& description,
                       std::optional<FullRateCopy>* copy, std::string* err) {
  // Cleared first, so *copy is empty on every false return and whenever the description names no
  // copy.
  copy->reset();
  if (!description.full_rate) return true;
  const tools::FullRateDescription& d = *description.full_rate;
  const std::filesystem::path name = d.file;
  // Only a bare file name passes: "sub/x.f64" and "/x.f64" have a parent path, and "." or ".."
  // would name the folder itself or its parent.
  if (d.file.empty() || name.has_parent_path() || d.file == "." ||
      d.file == "..") {
    *err = (folder / tools::kRecordDescriptionFile).string() +
           ": full_rate names no file of the folder: \"" + d.file + "\"";
    return false;
  }
  *copy = FullRateCopy{folder / name, d.rate_hz, d.samples, d.unit};
  return true;
}

bool read_full_rate_record(const FullRateCopy& copy, ThreeComponents* out,
                           std::string* err) {
  const std::string name = copy.file.string();
  // Written as !(rate > 0) so that a NaN rate is refused along with zero and negative rates.
  if (!(copy.rate_hz > 0) || !std::isfinite(copy.rate_hz)) {
    *err = name + ": the record description gives no usable sampling rate";
    return false;
  }
  if (copy.samples == 0 || copy.samples > kMostFullRateSamples) {
    *err = name + ": the record description gives " +
           std::to_string(copy.samples) +
           " samples per component; a full-rate copy holds 1 to " +
           std::to_string(kMostFullRateSamples);
    return false;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(copy.file, ec);
  if (ec) {
    *err = name + ": cannot read: " + ec.message();
    return false;
  }
  // The count check above keeps this at most 3 × 2^22 × 8 = 100663296 bytes, so the product cannot
  // overflow.
  const std::uintmax_t expected = 3 * copy.samples * kValueBytes;
  if (size != expected) {
    *err = name + ": holds " + std::to_string(size) +
           " bytes; the record description gives 3 components of " +
           std::to_string(copy.samples) + " float64 samples, " +
           std::to_string(expected) + " bytes";
    return false;
  }
  std::ifstream in(copy.file, std::ios::binary);
  if (!in) {
    *err = name + ": cannot read: " + system_reason();
    return false;
  }
  std::vector<unsigned char> bytes(copy.samples * kValueBytes);
  // dt is set before any read, so after a later failure *out may already hold this dt and some of
  // the file's components.
  out->dt = 1 / copy.rate_hz;
  for (std::size_t c = 0; c < 3; ++c) {
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
      *err = name + ": cannot read: " + system_reason();
      return false;
    }
    std::vector<double>& v = out->values[c];
    v.resize(copy.samples);
    for (std::size_t i = 0; i < copy.samples; ++i) {
      v[i] = little_endian_double(&bytes[i * kValueBytes]);
      if (!std::isfinite(v[i])) {
        *err = name + ": sample " + std::to_string(i + 1) + " of " +
               std::string(kComponentNames[c]) + " is not a finite number";
        return false;
      }
    }
  }
  return true;
}

}  // namespace smproc::metrics
