#pragma once

#include "loomkit/BrandFont.h"

namespace tarn::rack
{

/** The type a lane rack draws with, made once per rack. */
struct LaneFonts
{
    /** A Tracks row's name. */
    juce::Font rowName = loomkit::brandFont (10.0f, true).withExtraKerningFactor (0.1f);
    /** A row's trim value. */
    juce::Font rowValue = loomkit::brandFont (10.0f);
    /** The "S" in a solo box. */
    juce::Font soloLetter = loomkit::brandFont (8.5f, true).withExtraKerningFactor (0.02f);
    /** "MUTED" across a row's meter. */
    juce::Font rowMuted = loomkit::brandFont (8.5f, true).withExtraKerningFactor (0.05f);
    /** A GroupRack column's name, read upwards. */
    juce::Font columnName = loomkit::brandFont (9.0f, true).withExtraKerningFactor (0.14f);
    /** The "M" of a muted column. */
    juce::Font columnMuted = loomkit::brandFont (8.0f, true).withExtraKerningFactor (0.05f);
    /** The empty group's message. */
    juce::Font emptyGroup = loomkit::brandFont (10.0f, true).withExtraKerningFactor (0.14f);
    /** "SOLO" at the top right while a lane is soloed. */
    juce::Font soloLabel = loomkit::brandFont (9.0f, true).withExtraKerningFactor (0.16f);
};

} // namespace tarn::rack
