// The layout constants every part of the text layer shares: the line end of
// every record written and the widths the dialogue's fixed fields use.
#ifndef SMPROC_TEXT_LAYOUT_H_
#define SMPROC_TEXT_LAYOUT_H_

#include <cstddef>
#include <string_view>

namespace smproc {

// The line end written after every record, on every stream.
inline constexpr std::string_view kLineEnd = "\r\n";

// A list-style record reaching this length by adding an item is ended
// before the item.
inline constexpr std::size_t kListLineLimit = 80;

// The most decimals (Fw.d) or significant digits (Ew.d) a field may ask for.
inline constexpr int kMaxFieldDecimals = 64;

// Width of the name field the waveform file's name is read from.
inline constexpr std::size_t kNameFieldWidth = 30;

}  // namespace smproc

#endif  // SMPROC_TEXT_LAYOUT_H_
