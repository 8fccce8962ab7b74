// UNAM/CICESE standard acceleration file (Mexico, version 2.0): sections of
// "NAME (padded) : value" items, continuation lines starting with blanks
// and ": ", per-channel items written as slash-separated lists, then the
// samples, one row per sample time and one column per channel:
//
//   NUMERO DE CANALES                      : 3
//   ORIENTACION C1-C6 (rumbo;orientacion)  : /V/N00E/N90E
//   INTERVALO DE MUESTREO, C1-C6 (s)       : /0.005/0.005/0.005
//   HORA DE LA PRIMERA MUESTRA (GMT)       : 18:14:18
//   NUM. TOTAL DE MUESTRAS, C1-C6          : /35600/35600/35600
//   ACEL. MAX.(Gal), C1-C6                 : /25.6114/58.7394/-42.3377
//   UNIDADES DE LOS DATOS                  : Gal (cm/s/s)
//   FORMATO DATOS (FORTRAN,10 campos/dato) : 3F10.4
//   ...
//   DATOS DE ACELERACION:
//   ---------+---------+...
//      CANAL-1   CANAL-2   CANAL-3
//            V      N00E      N90E
//   ---------+---------+...
//      -0.0079   -0.0090    0.0362
//
// The first sample's time is a time of day: its date is the event's.
#include <cmath>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/text.h"
#include "common/utc_time.h"
#include "convert/format_readers.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// One "NAME : value" header item. Its name and values are views into the file text, so that text
// must outlive the item.
struct Item {
  std::string_view name;
  std::vector<std::string_view> values;  // the first line's and continuations
  std::size_t line = 0;                  // 0-based
};

struct UnamHeader {
  std::vector<Item> items;
  // Stays lines.size() when no title line is found.
  std::size_t data_title = 0;  // the "DATOS DE ACELERACION:" line
};

bool is_data_title(std::string_view line) {
  return starts_with_nocase(trim(line), "DATOS DE ACELERACION");
}

// Splits each line at its first colon, so a value such as "18:14:18" keeps its own colons. Lines
// without a colon are skipped. A continuation line with nothing before it is dropped. Duplicate
// names are all kept, but find_item only ever returns the first.
UnamHeader read_items(const std::vector<std::string_view>& lines) {
  UnamHeader h;
  h.data_title = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (is_data_title(line)) {
      h.data_title = i;
      break;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (name.empty()) {  // a continuation line
      if (!h.items.empty()) h.items.back().values.push_back(value);
      continue;
    }
    h.items.push_back(Item{name, {value}, i});
  }
  return h;
}

// Example: prefix "ACEL. MAX.(" with also "C1-C6" matches "ACEL. MAX.(Gal), C1-C6". Case is
// ignored in both tests.
const Item* find_item(const UnamHeader& h, std::string_view prefix,
                      std::string_view also = {}) {
  for (const Item& item : h.items) {
    if (starts_with_nocase(item.name, prefix) &&
        (also.empty() ||
         find_nocase(item.name, also) != std::string_view::npos)) {
      return &item;
    }
  }
  return nullptr;
}

std::string_view first_value(const UnamHeader& h, std::string_view prefix) {
  const Item* item = find_item(h, prefix);
  // values[0] always exists, because read_items creates every item with its first line's value.
  return item ? item->values[0] : std::string_view();
}

// "/V/N00E/N90E" -> V, N00E, N90E; the C7-C12 list, when given, follows.
std::vector<std::string_view> channel_list(const UnamHeader& h,
                                           std::string_view prefix) {
  std::vector<std::string_view> out;
  // The C1-C6 list comes first, so channels 7 to 12 follow channels 1 to 6. Only each item's first
  // line is read, and a value not starting with '/' is skipped. A trailing slash yields an empty
  // last entry.
  for (std::string_view group : {"C1-C6", "C7-C12"}) {
    const Item* item = find_item(h, prefix, group);
    if (!item) continue;
    std::string_view s = item->values[0];
    if (s.empty() || s.front() != '/') continue;
    s.remove_prefix(1);
    while (true) {
      const std::size_t slash = s.find('/');
      out.push_back(trim(s.substr(0, slash)));
      if (slash == std::string_view::npos) break;
      s.remove_prefix(slash + 1);
    }
  }
  return out;
}

// Filled in order by read_channel_count, read_timing and read_data_layout; the later steps check
// against channels, so the count must be read first.
struct UnamDataLayout {
  std::size_t channels = 0;
  std::size_t rows = 0;
  double interval = 0;
  std::vector<std::string_view> orientations;
  FieldLayout fields;
  std::string unit;
  double to_gal = 1;
};

std::string missing(std::string_view name, const UnamHeader& h,
                    std::string_view example) {
  // Points at the title line (1-based), or one past the last line when there is no title.
  return at(name, h.data_title + 1) + "expected the item \"" +
         std::string(example) + "\" before the data, found none";
}

bool read_channel_count(std::string_view name, const UnamHeader& h,
                        UnamDataLayout* l, std::string* err) {
  const Item* n = find_item(h, "NUMERO DE CANALES");
  if (!n) {
    *err = missing(name, h, "NUMERO DE CANALES : 3");
    return false;
  }
  const std::optional<long long> count = parse_integer(n->values[0]);
  l->orientations = channel_list(h, "ORIENTACION");
  // The count must be 1 to 12, and the orientation lists must hold exactly that many entries.
  if (!count || *count < 1 || *count > 12 ||
      l->orientations.size() != static_cast<std::size_t>(*count)) {
    *err = at(name, n->line + 1) + "expected " + shown(n->values[0]) +
           " channels with an orientation each (ORIENTACION C1-C6), found " +
           std::to_string(l->orientations.size()) + " orientations";
    return false;
  }
  l->channels = static_cast<std::size_t>(*count);
  return true;
}

// One number per channel, all equal: the list's value.
bool common_value(std::string_view name, const UnamHeader& h,
                  std::string_view prefix, std::string_view example,
                  std::size_t channels, double* out, std::string* err) {
  const Item* item = find_item(h, prefix, "C1-C6");
  if (!item) {
    *err = missing(name, h, example);
    return false;
  }
  const std::vector<std::string_view> list = channel_list(h, prefix);
  // v is the first entry. An entry that does not parse compares as -1, which can never equal an
  // accepted v, because v must be positive. Example: "/0.005/0.005/0.005" with three channels
  // gives 0.005.
  const double v = list.empty() ? 0 : parse_real(list[0]).value_or(0);
  bool equal = true;
  for (std::string_view s : list) {
    equal = equal && parse_real(s).value_or(-1) == v;
  }
  if (list.size() != channels || !equal || !(v > 0)) {
    *err = at(name, item->line + 1) + "expected \"" + std::string(example) +
           "\", one positive value for each of the " +
           std::to_string(channels) + " channels, all equal, found " +
           shown(item->values[0]);
    return false;
  }
  *out = v;
  return true;
}

// The interval, the count and the duration must tell the same story.
bool read_timing(std::string_view name, const UnamHeader& h, UnamDataLayout* l,
                 std::string* err) {
  double count = 0, duration = 0;
  if (!common_value(name, h, "INTERVALO DE MUESTREO",
                    "INTERVALO DE MUESTREO, C1-C6 (s) : /0.005/0.005/0.005",
                    l->channels, &l->interval, err) ||
      !common_value(name, h, "NUM. TOTAL DE MUESTRAS",
                    "NUM. TOTAL DE MUESTRAS, C1-C6 : /35600/35600/35600",
                    l->channels, &count, err) ||
      !common_value(name, h, "DURACION DEL REGISTRO",
                    "DURACION DEL REGISTRO (s), C1-C6 : /178.00/178.00/178.00",
                    l->channels, &duration, err)) {
    return false;
  }
  const std::optional<std::size_t> rows = whole_count(count);
  // Not null here, because the common_value call for the same item has just succeeded.
  const Item* d = find_item(h, "DURACION DEL REGISTRO", "C1-C6");
  // Example: 35600 samples at 0.005 s give 178.0 s, matching "178.00". A difference of up to one
  // interval is allowed. whole_count rejects a count that is fractional or out of range.
  if (!rows || std::abs(count * l->interval - duration) > l->interval) {
    *err = at(name, d->line + 1) + "expected a duration of " +
           number_text(count) + " samples at " + number_text(l->interval) +
           " s, found " + number_text(duration) + " s";
    return false;
  }
  l->rows = *rows;
  return true;
}

bool read_data_layout(std::string_view name, const UnamHeader& h,
                      UnamDataLayout* l, std::string* err) {
  const Item* unit = find_item(h, "UNIDADES DE LOS DATOS");
  const Item* format = find_item(h, "FORMATO DATOS");
  if (!unit || !format) {
    *err = missing(name, h,
                   unit ? "FORMATO DATOS (FORTRAN,10 campos/dato) : 3F10.4"
                        : "UNIDADES DE LOS DATOS : Gal (cm/s/s)");
    return false;
  }
  // Only the first word is used, so "Gal (cm/s/s)" gives "Gal".
  const std::vector<std::string_view> w = words(unit->values[0]);
  const std::optional<double> factor =
      w.empty() ? std::nullopt : unit_to_gal(w[0]);
  if (!factor) {
    *err = at(name, unit->line + 1) +
           "expected an acceleration unit (Gal, cm/s/s, g ...), found " +
           shown(unit->values[0]);
    return false;
  }
  l->unit = w[0];
  l->to_gal = *factor;
  const std::optional<FieldLayout> fields = parse_layout(format->values[0]);
  // Example: "3F10.4" gives three fields of 10 characters; the number of fields per line must
  // equal the channel count.
  if (!fields || static_cast<std::size_t>(fields->per_line) != l->channels) {
    *err = at(name, format->line + 1) + "expected one field for each of the " +
           std::to_string(l->channels) + " channels (\"3F10.4\"), found " +
           shown(format->values[0]);
    return false;
  }
  l->fields = *fields;
  return true;
}

// After the title: a ruler, the channel numbers, the orientations (which
// must be the header's), another ruler; returns the first data line.
bool find_data(std::string_view name,
               const std::vector<std::string_view>& lines, const UnamHeader& h,
               const UnamDataLayout& l, std::size_t* first, std::string* err) {
  // Walks from the line after the title until a second ruler is found. The last line between the
  // rulers that does not start with "CANAL" is taken as the orientation labels. When there is no
  // title, the loop does not run and the check below fails. Afterwards i is the line after the
  // second ruler.
  std::size_t i = h.data_title + 1;
  std::size_t rulers = 0;
  std::optional<std::size_t> labels;
  for (; i < lines.size() && rulers < 2; ++i) {
    if (starts_with_nocase(trim(lines[i]), "---")) {
      ++rulers;
    } else if (rulers == 1 && !starts_with_nocase(trim(lines[i]), "CANAL")) {
      labels = i;
    }
  }
  if (h.data_title >= lines.size() || rulers < 2 || !labels) {
    *err = at(name, std::min(i, lines.size()) + 1) +
           "expected \"DATOS DE ACELERACION:\", a ruler line, the channel "
           "titles, their orientations and another ruler, found " +
           (i < lines.size() ? shown(lines[i]) : "the end of the file");
    return false;
  }
  const std::vector<std::string_view> shown_labels = words(lines[*labels]);
  // The labels must equal the header's orientations word for word, in the same order and case.
  if (shown_labels != l.orientations) {
    *err = at(name, *labels + 1) +
           "expected the orientations of the header (ORIENTACION), found " +
           shown(lines[*labels]);
    return false;
  }
  *first = i;
  return true;
}

bool read_rows(std::string_view name,
               const std::vector<std::string_view>& lines, std::size_t first,
               const UnamDataLayout& l, std::vector<double>* values,
               std::string* err) {
  // Counting non-blank lines first lets a short file fail with a message about rows rather than
  // about a field.
  std::size_t rows = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!trim(lines[i]).empty()) ++rows;
  }
  if (rows < l.rows) {
    *err = at(name, lines.size() + 1) + "expected " + std::to_string(l.rows) +
           " rows of samples (NUM. TOTAL DE MUESTRAS), found " +
           std::to_string(rows) + " and the end of the file";
    return false;
  }
  std::size_t pos = first;
  // Samples are stored row by row: row r, channel k sits at r * channels + k.
  if (!read_fixed_block(name, lines, &pos, l.rows * l.channels, l.fields,
                        "sample", values, err)) {
    return false;
  }
  // Anything non-blank after the block fails.
  return expect_blank_to_end(
      name, lines, pos,
      std::to_string(l.rows) + " rows of samples (NUM. TOTAL DE MUESTRAS)",
      err);
}

// Gives an empty string when either part is missing.
std::string joined_time(std::string_view date, std::string_view time) {
  if (date.empty() || time.empty()) return "";
  return std::string(date) + " " + std::string(time) + " GMT";
}

// "16.84851 LAT. N" and "99.85157 LONG. W" (the item's value and its
// continuation line): degrees north and east.
void coordinates(const UnamHeader& h, std::string_view prefix,
                 std::optional<double>* latitude,
                 std::optional<double>* longitude) {
  const Item* item = find_item(h, prefix);
  if (!item) return;
  for (std::string_view v : item->values) {
    const std::vector<std::string_view> w = words(v);
    if (w.size() < 3) continue;
    const std::optional<double> deg = parse_real(w[0]);
    if (!deg) continue;
    // Clearing bit 0x20 upper-cases an ASCII letter, so "w" reads as "W". Example: "99.85157 LONG.
    // W" gives a longitude of -99.85157. Every value line of the item is tried, so the latitude
    // and the longitude may come from different lines.
    const char side = static_cast<char>(w.back()[0] & ~0x20);
    if (starts_with_nocase(w[1], "LAT") && (side == 'N' || side == 'S')) {
      *latitude = side == 'S' ? -*deg : *deg;
    }
    if (starts_with_nocase(w[1], "LON") && (side == 'E' || side == 'W')) {
      *longitude = side == 'W' ? -*deg : *deg;
    }
  }
}

// "/M=7.1" or "/Mw=7.1/ML=6.9": the first magnitude and its type.
void magnitude(const UnamHeader& h, EventDescription* e) {
  // Leading slashes are stripped, the text is cut at the next slash and split at '='. Example:
  // "/Mw=7.1/ML=6.9" gives 7.1 with type "Mw". Without '=', both stay unset, and the type is set
  // only when the number parses.
  std::string_view s = first_value(h, "MAGNITUD");
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  s = s.substr(0, s.find('/'));
  const std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return;
  e->magnitude = parse_real(s.substr(eq + 1));
  if (e->magnitude) e->magnitude_type = std::string(trim(s.substr(0, eq)));
}

// Station and event for the record description.
void describe(const UnamHeader& h, Channel* c) {
  c->station_name = first_value(h, "NOMBRE DE LA ESTACION");
  coordinates(h, "COORDENADAS DE LA ESTACION", &c->latitude, &c->longitude);
  c->elevation_m = parse_real(first_value(h, "ALTITUD (msnm)"));
  coordinates(h, "COORDENADAS DEL EPICENTRO", &c->event.latitude,
              &c->event.longitude);
  c->event.depth_km = parse_real(first_value(h, "PROFUNDIDAD FOCAL (Km)"));
  magnitude(h, &c->event);
  // c->origin and c->start must already be set; make_channels sets them before calling describe.
  c->event.origin_time_utc = utc_from_text(c->origin);
  c->start_utc = utc_from_text(c->start);
}

void make_channels(std::string_view name, const UnamHeader& h,
                   const UnamDataLayout& l, const std::vector<double>& values,
                   std::size_t first, std::vector<Channel>* out) {
  // "ACEL. MAX.(Gal), C1-C6": signed peaks in the unit the name gives.
  const std::vector<std::string_view> peaks = channel_list(h, "ACEL. MAX.(");
  // The peak unit comes from the parentheses in the item's name, such as "Gal"; without them, no
  // stated peak is recorded.
  const Item* peak_item = find_item(h, "ACEL. MAX.(", "C1-C6");
  std::optional<double> peak_to_gal;
  if (peak_item) {
    const std::string_view n = peak_item->name;
    const std::size_t open = n.find('('), close = n.find(')');
    if (close != std::string_view::npos && close > open) {
      peak_to_gal = unit_to_gal(n.substr(open + 1, close - open - 1));
    }
  }
  const std::string_view date = first_value(h, "FECHA DEL SISMO");
  for (std::size_t k = 0; k < l.channels; ++k) {
    const std::optional<Orientation> o = parse_orientation(l.orientations[k]);
    Channel c;
    c.source = std::string(name);
    // The first data line, 1-based.
    c.source_line = static_cast<int>(first + 1);
    c.format = "UNAM";
    c.station = first_value(h, "CLAVE DE LA ESTACION");
    c.origin = joined_time(date, first_value(h, "HORA EPICENTRO"));
    c.start = joined_time(date, first_value(h, "HORA DE LA PRIMERA MUESTRA"));
    c.name = l.orientations[k];
    describe(h, &c);
    // o is used without a check; read_unam runs check_orientations first, so every orientation
    // parses by the time this runs.
    c.vertical = o->vertical;
    c.azimuth = o->azimuth;
    c.interval = l.interval;
    c.unit = l.unit;
    c.to_gal = l.to_gal;
    c.gal.reserve(l.rows);
    for (std::size_t r = 0; r < l.rows; ++r) {
      // Column k of each row, scaled to gal.
      c.gal.push_back(values[r * l.channels + k] * l.to_gal);
    }
    if (k < peaks.size() && peak_to_gal) {
      if (const std::optional<double> p = parse_real(peaks[k])) {
        c.stated_peak = *p * *peak_to_gal;
        // The tolerance is half a unit of the written peak's last digit, scaled the same way.
        // Example: "25.6114" gives 0.00005 times the factor.
        c.stated_peak_tolerance = half_last_digit(peaks[k]) * *peak_to_gal;
      }
    }
    out->push_back(std::move(c));
  }
}

bool check_orientations(std::string_view name, const UnamHeader& h,
                        const UnamDataLayout& l, std::string* err) {
  // Every orientation must parse before make_channels runs, and a station code is required.
  for (std::string_view o : l.orientations) {
    if (!parse_orientation(o)) {
      *err = at(name, find_item(h, "ORIENTACION", "C1-C6")->line + 1) +
             "expected orientations such as V, N00E, N90E, found " + shown(o);
      return false;
    }
  }
  if (first_value(h, "CLAVE DE LA ESTACION").empty()) {
    *err = missing(name, h, "CLAVE DE LA ESTACION : ACAC");
    return false;
  }
  return true;
}

}  // namespace

bool read_unam(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err) {
  const std::vector<std::string_view> lines = split_lines(text);
  const UnamHeader header = read_items(lines);
  UnamDataLayout layout;
  std::size_t first = 0;
  std::vector<double> values;
  // The order matters. The channel count and orientations come before the timing checks, which
  // need the channel count. find_data needs the orientations, and read_rows needs the rows,
  // channels and fields. out is appended to only when every step succeeds.
  if (!read_channel_count(name, header, &layout, err) ||
      !check_orientations(name, header, layout, err) ||
      !read_timing(name, header, &layout, err) ||
      !read_data_layout(name, header, &layout, err) ||
      !find_data(name, lines, header, layout, &first, err) ||
      !read_rows(name, lines, first, layout, &values, err)) {
    return false;
  }
  make_channels(name, header, layout, values, first, out);
  return true;
}

}  // namespace smproc::tools
