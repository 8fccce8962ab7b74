/*
 * Parses a column file and hands its first column to x and its values to y; on failure *out is
 * left unchanged.
 */
#include "plot/csv_table.h"

#include <utility>

namespace smproc::tools {

bool parse_component_table(std::string_view name, std::string_view text,
                           TableKind kind, ComponentTable* out,
                           std::string* err) {
  ColumnFile file;
  if (!parse_column_file(name, text, kind, &file, err)) return false;
  out->x = std::move(file.axis);
  out->y = std::move(file.values);
  return true;
}

}  // namespace smproc::tools
