#pragma once

#include "loomkit/ui/FeelSpec.h"

namespace loomkit::ui::detent
{

/** The value after the magnetic detents of a coarse drag.

    Within centreZone of centreValue the value lands on the centre; within
    detentSnap of a multiple of detentInterval it lands on that multiple.
    A detentInterval of zero or less switches every detent off.
*/
double apply (double value, const FeelSpec& spec) noexcept;

} // namespace loomkit::ui::detent
