#include "loomkit/glass/RevealEase.h"

#include <algorithm>

namespace loomkit::glass
{
float revealEase (float x) noexcept
{
    // x(u) = 0.58u^3 - 0.06u^2 + 0.48u is the curve's abscissa; four Newton
    // steps from u = x find the parameter, and the ordinate is 1 - (1 - u)^3.
    constexpr int kNewtonSteps = 4;
    auto u = x;

    for (int i = 0; i < kNewtonSteps; ++i)
    {
        const auto error = ((0.58f * u - 0.06f) * u + 0.48f) * u - x;
        const auto slope = (1.74f * u - 0.12f) * u + 0.48f;
        u -= error / slope;
    }

    u = std::clamp (u, 0.0f, 1.0f);
    const auto rest = 1.0f - u;
    return 1.0f - rest * rest * rest;
}
} // namespace loomkit::glass
