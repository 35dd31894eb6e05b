#pragma once

#include "loomkit/ui/FeelSpec.h"

namespace tarn::widgets
{

/** The feel of the percent knobs (TONE, COMP, ALL SATURATION, MIX, PUSH, SPACE,
    WIDTH): 5 % steps, 1 % fine, no detents.
*/
loomkit::ui::FeelSpec percentFeel (double defaultValue);

/** The feel of the dB controls (the OUTPUT knobs, the EQ bands, the lane trim):
    0.5 dB steps, 0.1 dB fine, detents on every whole dB and a wider one at 0 dB.
*/
loomkit::ui::FeelSpec decibelFeel (double defaultValue);

} // namespace tarn::widgets
