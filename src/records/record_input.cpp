#include "records/record_input.h"

#include <algorithm>
#include <array>

#include "layout/record_files.h"

namespace smproc {
namespace {

std::size_t stored_count(std::span<const double> xr, int nt) {
  return nt <= 0 ? 0 : std::min(xr.size(), static_cast<std::size_t>(nt));
}

}  // namespace

ComponentCount read_component(TextLayer& io, std::string_view name,
                              std::span<double> xr, std::string& head1) {
  io.open(Unit::kRecord, name);
  const std::array<ReadTarget, 1> header{
      ReadTarget::of(head1, kHeaderItemWidth)};
  io.read(Unit::kRecord, header, false);
  io.read(Unit::kRecord, header, false);

  // Groups past the array's capacity are read into `spill`, so that the
  // file is still counted to its end.
  std::array<double, kValuesPerLine> spill{};
  double sum = 0.0;
  std::size_t i = 0;  // samples counted so far
  for (;;) {
    double* group = i + kValuesPerLine <= xr.size() ? &xr[i] : spill.data();
    // A target that the read leaves alone (a null value, a slash, the end
    // of the file) keeps a zero, as in a zero-filled array.
    std::fill_n(group, kValuesPerLine, 0.0);
    const std::array<ReadTarget, kValuesPerLine> targets{
        ReadTarget::of(group[0]), ReadTarget::of(group[1]),
        ReadTarget::of(group[2]), ReadTarget::of(group[3]),
        ReadTarget::of(group[4])};
    if (!io.read(Unit::kRecord, targets, true)) break;
    // Summing each counted group as it arrives adds the samples in their
    // order, as a sum over the array afterwards would.
    for (int k = 0; k < kValuesPerLine; ++k) sum += group[k];
    i += kValuesPerLine;
  }
  io.close(Unit::kRecord);
  // Past the last group the read filled (counted or not), zeros to the end.
  const std::size_t filled =
      i + kValuesPerLine <= xr.size() ? i + kValuesPerLine : i;
  std::fill(
      xr.begin() + static_cast<std::ptrdiff_t>(std::min(filled, xr.size())),
      xr.end(), 0.0);

  const int nt = static_cast<int>(std::min<std::size_t>(i, 0x7fffffff));
  return {nt, sum / static_cast<double>(nt)};
}

double remove_offset(std::span<double> xr, int nt) {
  const double offset = xr[0];
  const std::size_t n = stored_count(xr, nt);
  for (std::size_t i = 0; i < n; ++i) xr[i] = xr[i] - offset;
  return offset;
}

void negate_polarity(std::span<double> xr, int nt) {
  const std::size_t n = stored_count(xr, nt);
  for (std::size_t i = 0; i < n; ++i) xr[i] = -xr[i];
}

}  // namespace smproc
