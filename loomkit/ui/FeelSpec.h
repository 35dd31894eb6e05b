#pragma once

#include <cstdint>

namespace loomkit::ui
{

/** How one grid step of a wheel or arrow-key edit is measured. */
enum class GridKind : std::int32_t
{
    proportional = 0, ///< a fraction of the control's travel (0..1)
    linear = 1,       ///< a fixed number of value units; points are origin + k * step
    ratio = 2,        ///< a factor (above 1); points are reference * step^k
};

/** The feel of one continuous control: drag, detents, grid steps and reset.

    All values are in the control's own units (dB, %), except under
    GridKind::proportional, where the steps are fractions of the travel.
    A default-constructed spec is valid.
*/
struct FeelSpec
{
    /** How a grid step is measured. */
    GridKind grid = GridKind::proportional;
    /** Coarse grid step (wheel, arrow keys). */
    double step = 0.05;
    /** Fine grid step (wheel or arrow keys with Shift). */
    double fineStep = 0.01;
    /** linear: the value the grid is counted from; ratio: the reference (zero or less means 1). */
    double origin = 0.0;
    /** Factor on pointer motion while the fine modifier is held during a drag. */
    double fineDrag = 0.1;
    /** Spacing of periodic detents; zero or less switches every detent off, the centre one included. */
    double detentInterval = 0.0;
    /** A dragged value this close to a multiple of detentInterval lands on it. */
    double detentSnap = 0.15;
    /** Value of the centre detent. */
    double centreValue = 0.0;
    /** A dragged value this close to centreValue lands on it; zero or less switches it off. */
    double centreZone = 0.0;
    /** Double-click and the reset click return the control to defaultValue. */
    bool resetOnDoubleClick = true;
    /** The reset value. */
    double defaultValue = 0.0;

    /** The grid step of the pair chosen by the fine flag. */
    double stepFor (bool fine) const noexcept { return fine ? fineStep : step; }
};

} // namespace loomkit::ui
