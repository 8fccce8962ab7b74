// Long polylines reduced to what the pixel grid can show: of the points
// that fall in one pixel column one after another, a line drawn through
// them covers the column from their lowest to their highest, entering at
// the first and leaving at the last. Keeping those four (in their order)
// draws the same picture, so a waveform of 32,768 samples across a frame
// some 800 pixels wide is drawn from at most four points a column.
#ifndef SMPROC_TOOLS_PLOT_PIXEL_COLUMNS_H_
#define SMPROC_TOOLS_PLOT_PIXEL_COLUMNS_H_

#include <span>
#include <vector>

namespace smproc::tools {

// A point in the drawing's pixels (SVG user units).
struct PlotPoint {
  double x = 0;
  double y = 0;
};

// Keeps, of each run of consecutive points in one pixel column (the same
// floor of x), the first, the lowest, the highest and the last, in order.
std::vector<PlotPoint> reduce_to_pixel_columns(
    std::span<const PlotPoint> points);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PIXEL_COLUMNS_H_
