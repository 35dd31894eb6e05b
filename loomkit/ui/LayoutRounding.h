#pragma once

#include <cmath>

namespace loomkit::ui
{

/** x rounded to the nearest integer with halves going to the even neighbour,
    the rounding of every scaled layout size (2.5 gives 2, 3.5 gives 4).
*/
inline int roundHalfEven (double x) noexcept
{
    if (std::abs (x - std::trunc (x)) == 0.5)
        return (int) (2.0 * std::round (x / 2.0));

    return (int) std::round (x);
}

} // namespace loomkit::ui
