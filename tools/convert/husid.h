// The Husid curve of a record: its Arias intensity accumulated over time,
// here in relative terms (the constant pi / 2g does not change where the
// intensity lies).
#ifndef SMPROC_TOOLS_CONVERT_HUSID_H_
#define SMPROC_TOOLS_CONVERT_HUSID_H_

#include <array>
#include <cstddef>
#include <vector>

namespace smproc::tools {

// cumulative[i] = sum over the three components of a[k]^2 for k < i; it has
// one entry more than the components have samples.
std::vector<double> husid_curve(
    const std::array<const std::vector<double>*, 3>& components);

// The first sample at which the curve reaches `fraction` of its total.
std::size_t fraction_point(const std::vector<double>& cumulative,
                           double fraction);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_HUSID_H_
