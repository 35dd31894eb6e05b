/*
 * Moves a value one grid step at a time. nextGridIndex picks the next index from a position in
 * grid units, and stepProportion applies it on the 0..1 travel. stepOnGrid converts a real value
 * into grid units for a proportional, linear or ratio grid, steps it and clamps the result to the
 * range.
 */
#include "loomkit/ui/GridStepping.h"

#include <algorithm>
#include <cmath>

namespace loomkit::ui
{

namespace
{
    /** A position this close to a grid point (in grid units) sits on it. */
    constexpr double kOnGridTolerance = 0.001;

    /** Values at or below zero count as this on a ratio grid. */
    constexpr double kSmallestRatioValue = 1.0e-6;
} // namespace

double nextGridIndex (double q, int direction) noexcept
{
    // For example, q 2.0005 counts as on index 2 and moves to 3 or 1, while q 2.4 moves up to 3 or
    // down to 2.
    const auto nearest = std::round (q); // halves away from zero

    if (std::abs (q - nearest) < kOnGridTolerance)
        return nearest + direction;

    return direction > 0 ? std::ceil (q) : std::floor (q);
}

std::optional<double> stepProportion (double proportion, int direction, double s) noexcept
{
    if (!(s > 0.0))
        return std::nullopt;

    const auto k = nextGridIndex (proportion / s, direction);
    return std::clamp (s * k, 0.0, 1.0);
}

double stepOnGrid (double value, int direction, const FeelSpec& spec, bool fine, double rangeEndA,
                   double rangeEndB) noexcept
{
    const auto lo = std::min (rangeEndA, rangeEndB);
    const auto hi = std::max (rangeEndA, rangeEndB);
    const auto s = spec.stepFor (fine);
    auto v = value;

    switch (spec.grid)
    {
        case GridKind::proportional:
            if (hi > lo)
                if (auto p = stepProportion ((v - lo) / (hi - lo), direction, s))
                    v = *p * (hi - lo) + lo;
            break;

        case GridKind::linear:
            if (s > 0.0)
                v = s * nextGridIndex ((v - spec.origin) / s, direction) + spec.origin;
            break;

        case GridKind::ratio:
            if (s > 1.0)
            {
                const auto reference = spec.origin > 0.0 ? spec.origin : 1.0;
                // On a ratio grid, the grid units are powers of s around the reference. With s 2
                // and reference 1, v 6 gives q ≈ 2.58, so an up step lands on 8 and a down step on
                // 4.
                const auto q = std::log (std::max (v, kSmallestRatioValue) / reference) / std::log (s);
                v = reference * std::pow (s, nextGridIndex (q, direction));
            }
            break;
    }

    if (v < lo)
        return lo;

    return std::min (v, hi);
}

} // namespace loomkit::ui
