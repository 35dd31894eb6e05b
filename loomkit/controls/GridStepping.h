#pragma once

#include "loomkit/controls/FeelSpec.h"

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

} // namespace loomkit::ui
