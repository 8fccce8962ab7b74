// The doubles at the edges that rendering tests use.
#ifndef SMPROC_TESTS_SUPPORT_SPECIAL_DOUBLES_H_
#define SMPROC_TESTS_SUPPORT_SPECIAL_DOUBLES_H_

#include <limits>

namespace smproc::testing {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 1.7976931348623157E+308 and 4.9406564584124654E-324.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_SUPPORT_SPECIAL_DOUBLES_H_
