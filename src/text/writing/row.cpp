#include "text/writing/row.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "text/layout.h"

namespace smproc {

void append_row(std::string& out, const RowLayout& layout,
                std::span<const double> values) {
  assert(!values.empty());
  assert(values.size() <= static_cast<std::size_t>(layout.repetitions) + 1);
  // The layout goes on to its next field, writing the "," before it; a row
  // that used every group ends right after its last value.
  const bool open_group =
      values.size() <= static_cast<std::size_t>(layout.repetitions);
  const std::size_t length =
      static_cast<std::size_t>(layout.first.width) +
      (values.size() - 1) * (1 + static_cast<std::size_t>(layout.group.width)) +
      (open_group ? 1 : 0) + kLineEnd.size();
  const std::size_t at = out.size();
  out.resize(at + length, ' ');
  char* p = out.data() + at;
  p = field_writer(layout.first)(p, values[0], layout.first);
  const FieldWriter put_group = field_writer(layout.group);
  for (std::size_t i = 1; i < values.size(); ++i) {
    *p++ = ',';
    p = put_group(p, values[i], layout.group);
  }
  if (open_group) *p++ = ',';
  std::copy(kLineEnd.begin(), kLineEnd.end(), p);
}

}  // namespace smproc
