/*
 * Builds both knob feels from one shared linear base with a fine drag of 0.1, a snap of 0.15 and
 * double-click reset. percentFeel uses the base as it is; decibelFeel adds whole-unit detents and
 * a centre zone around 0.
 */
#include "ui/widgets/KnobFeels.h"

namespace tarn::widgets
{

namespace
{
    loomkit::ui::FeelSpec linearFeel (double step, double fineStep, double defaultValue)
    {
        loomkit::ui::FeelSpec feel;
        feel.grid = loomkit::ui::GridKind::linear;
        feel.step = step;
        feel.fineStep = fineStep;
        feel.fineDrag = 0.1;
        feel.detentSnap = 0.15;
        feel.resetOnDoubleClick = true;
        feel.defaultValue = defaultValue;
        return feel;
    }
} // namespace

loomkit::ui::FeelSpec percentFeel (double defaultValue)
{
    return linearFeel (5.0, 1.0, defaultValue);
}

loomkit::ui::FeelSpec decibelFeel (double defaultValue)
{
    // The detent settings are set after the shared ones, so the dB feel keeps the same drag, snap
    // and reset as the percent feel.
    auto feel = linearFeel (0.5, 0.1, defaultValue);
    feel.detentInterval = 1.0;
    feel.centreValue = 0.0;
    feel.centreZone = 0.35;
    return feel;
}

} // namespace tarn::widgets
