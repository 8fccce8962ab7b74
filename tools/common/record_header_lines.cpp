/*
 * Picks the station, component, quantity with unit, origin time and magnitude out of free-text
 * header lines. Each line is split into words on blanks, commas and carriage returns, and every
 * word is tested against each item's pattern. The first match of an item wins, across both lines,
 * since they fill one HeaderLineItems in order.
 */
#include "common/record_header_lines.h"

#include <cctype>
#include <vector>

#include "common/text.h"

namespace smproc::tools {
namespace {

// a is b in any case, maybe followed by a colon ("Origin:").
bool same_word(std::string_view a, std::string_view b) {
  // Only one trailing colon is dropped, so "Origin:" matches "origin" and "Origin::" does not.
  if (!a.empty() && a.back() == ':') a.remove_suffix(1);
  return equal_ignoring_case(a, b);
}

bool all_of(std::string_view s, std::string_view allowed) {
  return !s.empty() && s.find_first_not_of(allowed) == std::string_view::npos;
}

bool is_date(std::string_view w) {
  // Requires at least 8 characters and a leading digit, so "2018/01/24" is a date but "2018" or
  // "-01-24" is not.
  return all_of(w, "0123456789/-") && w.size() >= 8 &&
         std::isdigit(static_cast<unsigned char>(w.front()));
}

bool is_time(std::string_view w) {
  return all_of(w, "0123456789:.") && w.find(':') != std::string_view::npos;
}

bool is_zone(std::string_view w) {
  return w.size() >= 2 && w.size() <= 4 &&
         all_of(w, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// The whole word, not an abbreviation such as "acc".
bool is_quantity_word(std::string_view w) {
  for (std::string_view q :
       {"acceleration", "velocity", "displacement", "disp"}) {
    // same_word would let "acceleration:" through, so a trailing colon is refused here: a label is
    // not the quantity.
    if (same_word(w, q) && w.back() != ':') return true;
  }
  return false;
}

// M6.2, Mw6.3, Mj7.0: an M, up to two letters, then a number.
bool is_magnitude(std::string_view w) {
  if (w.size() < 2 || w.front() != 'M') return false;
  std::size_t i = 1;
  // i stops at index 3 at most, allowing "Mw" and "Mjm" prefixes. In "Mar" the number part is
  // empty, so all_of fails before front() is reached.
  while (i < w.size() && i < 3 &&
         std::isalpha(static_cast<unsigned char>(w[i])))
    ++i;
  const std::string_view number = w.substr(i);
  return all_of(number, "0123456789.") &&
         std::isdigit(static_cast<unsigned char>(number.front()));
}

void read_line(std::string_view line, HeaderLineItems* info) {
  const std::vector<std::string_view> w = words(line, " \t,\r");
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (info->station.empty() && same_word(w[i], "station") &&
        i + 1 < w.size()) {
      info->station.assign(w[i + 1].data(), w[i + 1].size());
    }
    for (const char* name : {"NS", "EW", "UD"}) {
      // Case matters here: "ns" is not a component.
      if (info->component.empty() && w[i] == name) info->component = name;
    }
    if (info->quantity.empty()) {
      if (is_quantity_word(w[i])) {
        info->quantity.assign(w[i].data(), w[i].size());
        if (i + 1 < w.size() && w[i + 1].size() > 2 &&
            w[i + 1].front() == '(' && w[i + 1].back() == ')') {
          info->unit.assign(w[i + 1].data() + 1, w[i + 1].size() - 2);
        }
      }
    }
    if (info->origin.empty() && same_word(w[i], "origin")) {
      std::size_t j = i + 1;
      if (j < w.size() && is_date(w[j])) {
        std::size_t end = j + 1;
        // Time and zone are each optional: "2018/01/24 19:51:00 JST" takes three words, and
        // "2018/01/24 JST" takes two.
        if (end < w.size() && is_time(w[end])) ++end;
        if (end < w.size() && is_zone(w[end])) ++end;
        // The words as they stand in the line, blanks between them kept.
        const char* first = w[j].data();
        const char* last = w[end - 1].data() + w[end - 1].size();
        info->origin.assign(first, static_cast<std::size_t>(last - first));
      } else if (j < w.size() &&
                 std::isdigit(static_cast<unsigned char>(w[j].front()))) {
        // Another writer's date ("2016 November 13  11:02:56 UT"): the
        // words up to the end of the item, less a magnitude.
        const std::size_t item_end =
            line.find(',', static_cast<std::size_t>(w[j].data() - line.data()));
        // Words are gathered until the first comma after the first one, and magnitude words are
        // skipped. "2016 November 13  11:02:56 UT M7.8," gives "2016 November 13 11:02:56 UT",
        // with single blanks.
        for (; j < w.size() && (item_end == std::string_view::npos ||
                                w[j].data() < line.data() + item_end);
             ++j) {
          if (is_magnitude(w[j])) continue;
          if (!info->origin.empty()) info->origin.push_back(' ');
          info->origin.append(w[j].data(), w[j].size());
        }
      }
    }
    // Checked on every word, so a magnitude skipped inside the origin is still recorded here.
    if (info->magnitude.empty() && is_magnitude(w[i])) {
      info->magnitude.assign(w[i].data(), w[i].size());
    }
  }
}

}  // namespace

HeaderLineItems parse_header_lines(std::string_view line1,
                                   std::string_view line2) {
  HeaderLineItems info;
  // line1 is read first, so its items win over line2's.
  read_line(line1, &info);
  read_line(line2, &info);
  return info;
}

}  // namespace smproc::tools
