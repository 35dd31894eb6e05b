#pragma once

namespace loomkit::glass
{
/** A hue (in turns) wrapped into [0, 1). */
float wrapHue (float hue) noexcept;

/** The hue travel from one hue to another along the shorter way round the
    circle, in turns within [-0.5, 0.5].
*/
float shorterHueDelta (float from, float to) noexcept;
} // namespace loomkit::glass
