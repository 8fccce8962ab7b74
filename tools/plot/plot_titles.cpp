/*
 * Builds the text of plot titles from PlotOptions: the corner text, component labels and the unit
 * of the plotted values. make_titles takes the title from --title, else the record's event line,
 * else the description with the file name. It then joins the description, corners, window start
 * and file name into the subtitle with " · ", leaving out pieces that are absent.
 */
#include <string_view>

#include "plot/plot_canvas.h"
#include "plot/plots.h"

namespace smproc::tools {

// For example, corners 0.1, 0.2, 25, 30 give "band-pass 0.1–0.2 to 25–30 Hz"; short_number drops
// trailing zeros.
std::string corners_text(const Corners& c) {
  return "band-pass " + short_number(c[0]) + "–" + short_number(c[1]) + " to " +
         short_number(c[2]) + "–" + short_number(c[3]) + " Hz";
}

std::string component_label(const PlotOptions& options, std::size_t k) {
  std::string label(kComponentNames[k]);
  if (component_missing(options, k)) label += " (missing)";
  return label;
}

// An explicit --unit always wins. Otherwise a unit is derived from the record's unit only when the
// record holds acceleration and the plot's quantity is known; in any other case the result is
// empty.
std::string values_unit(const PlotOptions& options) {
  if (!options.unit.empty()) return options.unit;
  if (options.record.quantity != Quantity::kAcceleration || !options.quantity) {
    return "";
  }
  return quantity_unit(options.record.unit, options.quantity);
}

PlotTitles make_titles(const PlotOptions& options, const std::string& what) {
  std::string described = what;
  if (options.quantity.has_value()) {
    described += " of ";
    described += quantity_name(*options.quantity);
  }
  PlotTitles titles;
  std::vector<std::string> parts;
  const std::string event = options.record.event_line();
  // With a title from --title or from the event line, the description moves into the subtitle. In
  // the fallback, the description and the file name form the title itself.
  if (!options.title.empty()) {
    titles.title = options.title;
    parts.push_back(described);
  } else if (!event.empty()) {
    titles.title = event;
    parts.push_back(described);
  } else {
    titles.title = described + ": " + options.source;
  }
  if (options.corners) parts.push_back(corners_text(*options.corners));
  if (options.t0 != 0) {
    parts.push_back("window from " + short_number(options.t0) + " s");
  }
  // The file name is added unless the title already ends with it, as the fallback title does, so
  // it is not shown twice.
  if (!titles.title.ends_with(options.source) && !options.source.empty()) {
    parts.push_back(options.source);
  }
  for (const std::string& p : parts) {
    if (!titles.subtitle.empty()) titles.subtitle += " · ";
    titles.subtitle += p;
  }
  return titles;
}

}  // namespace smproc::tools
