#!/usr/bin/env python3
"""Checks that two runs wrote the same numbers to 4 significant digits.

Usage: compare_outputs.py DIR_A DIR_B FILE...

Each FILE (a heading line, then comma-separated rows of numbers) must have
the same number of rows in both folders, and every number in A must match
the number in the same place in B within the largest of:
  - one unit in the 4th significant digit of the larger of the two;
  - one unit in the last decimal written (a fixed field rounded the other
    way);
  - 1e-4 of the largest magnitude in that column (values near zero, whose
    digits are rounding noise of the column's scale).
Prints one line per file and ends with status 1 on the first file that
does not match.
"""

import math
import sys


def read_rows(path):
    with open(path, newline="") as f:
        lines = f.read().split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    rows = []
    for line in lines[1:]:
        fields = [t.strip() for t in line.split(",")]
        if fields and fields[-1] == "":
            fields.pop()
        rows.append(fields)
    return rows


def last_decimal(text):
    """One unit in the last decimal of a fixed-notation field, else 0."""
    if "E" in text.upper() or "." not in text:
        return 0.0
    return 10.0 ** -len(text.split(".")[1])


def fourth_digit(magnitude):
    if magnitude == 0.0:
        return 0.0
    return 10.0 ** (math.floor(math.log10(magnitude)) - 3)


def compare(path_a, path_b):
    rows_a, rows_b = read_rows(path_a), read_rows(path_b)
    if len(rows_a) != len(rows_b):
        return f"{len(rows_a)} rows against {len(rows_b)}", 0.0
    if not rows_a:
        return None, 0.0
    columns = len(rows_a[0])
    values_a = [[float(v) for v in row] for row in rows_a]
    values_b = [[float(v) for v in row] for row in rows_b]
    column_max = [
        max(max(abs(r[c]) for r in values_a), max(abs(r[c]) for r in values_b))
        for c in range(columns)
    ]
    worst = 0.0
    for i, (row_a, row_b) in enumerate(zip(values_a, values_b)):
        if len(row_a) != columns or len(row_b) != columns:
            return f"row {i + 2}: {len(row_a)} and {len(row_b)} values", worst
        for c in range(columns):
            a, b = row_a[c], row_b[c]
            tolerance = max(
                fourth_digit(max(abs(a), abs(b))),
                last_decimal(rows_a[i][c]),
                last_decimal(rows_b[i][c]),
                1e-4 * column_max[c],
            )
            deviation = abs(a - b)
            if tolerance > 0.0:
                worst = max(worst, deviation / tolerance)
            if deviation > tolerance:
                return (
                    f"row {i + 2}, column {c + 1}: {rows_a[i][c]} against "
                    f"{rows_b[i][c]} (tolerance {tolerance:.3g})"
                ), worst
    return None, worst


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    dir_a, dir_b = sys.argv[1], sys.argv[2]
    for name in sys.argv[3:]:
        problem, worst = compare(f"{dir_a}/{name}", f"{dir_b}/{name}")
        if problem:
            print(f"{name}: differs at {problem}")
            sys.exit(1)
        rows = len(read_rows(f"{dir_a}/{name}"))
        print(f"{name}: {rows} rows agree to 4 significant digits "
              f"(largest deviation {worst:.2f} of its tolerance)")


if __name__ == "__main__":
    main()
