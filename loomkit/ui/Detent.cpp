/*
 * Snaps a dragged value onto the centre detent or the nearest periodic detent when it is close
 * enough.
 */
#include "loomkit/ui/Detent.h"

#include <cmath>

namespace loomkit::ui::detent
{

double apply (double value, const FeelSpec& spec) noexcept
{
    // Also rejects a NaN interval.
    if (!(spec.detentInterval > 0.0))
        return value;

    // The centre zone is checked first and wins.
    if (spec.centreZone > 0.0 && std::abs (value - spec.centreValue) <= spec.centreZone)
        return spec.centreValue;

    const auto nearest = std::round (value / spec.detentInterval) * spec.detentInterval;
    // With interval 1 and snap 0.15, 2.9 lands on 3 but 2.7 stays.
    return std::abs (value - nearest) <= spec.detentSnap ? nearest : value;
}

} // namespace loomkit::ui::detent
