#pragma once

namespace loomkit::glass
{
/** The kit's ease-out curve: the cubic Bezier with control points (0.16, 1)
    and (0.3, 1), evaluated for a progress x in [0, 1]. It leaves quickly and
    settles softly; colour fades and reveal animations share it.
*/
float revealEase (float x) noexcept;
} // namespace loomkit::glass
