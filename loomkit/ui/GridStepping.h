#pragma once

#include "loomkit/ui/FeelSpec.h"

#include <cstdlib>
#include <optional>

namespace loomkit::ui
{

/** The grid index one step away from position q (in grid units) in direction d (+1 or -1).

    A position within 0.001 of a grid point counts as on it and moves a whole
    step; an off-grid position first lands on the next grid point in the
    direction of travel.
*/
double nextGridIndex (double q, int direction) noexcept;

/** One proportional step of size s from a position p on the 0..1 travel.

    Returns the new position, clamped to 0..1, or nothing when s is zero or less.
*/
std::optional<double> stepProportion (double proportion, int direction, double s) noexcept;

/** The value one grid step away from v in the given direction (+1 or -1).

    The result stays inside the range spanned by the two ends (either order).
    A step that does not fit its grid kind (zero, or not above 1 for a ratio)
    or an empty range under GridKind::proportional leaves the value unchanged.
*/
double stepOnGrid (double value, int direction, const FeelSpec& spec, bool fine, double rangeEndA,
                   double rangeEndB) noexcept;

/** The value |steps| grid steps away from v (the sign gives the direction).

    Grids other than proportional step with stepOnGrid inside [lo, hi]; a
    proportional grid steps on the control's own 0..1 travel, given by the two
    mappings (a slider's skew-aware proportion, a parameter's normalisation).
*/
template <typename ToProportion, typename FromProportion>
double stepValueBy (double value, int steps, const FeelSpec& spec, bool fine, double lo, double hi,
                    ToProportion&& toProportion, FromProportion&& fromProportion)
{
    const auto direction = steps > 0 ? 1 : -1;

    for (int i = 0; i < std::abs (steps); ++i)
    {
        if (spec.grid != GridKind::proportional)
        {
            value = stepOnGrid (value, direction, spec, fine, lo, hi);
            continue;
        }

        const auto p = stepProportion (toProportion (value), direction, spec.stepFor (fine));

        if (!p.has_value())
            break;

        value = fromProportion (*p);
    }

    return value;
}

} // namespace loomkit::ui
