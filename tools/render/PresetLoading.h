#pragma once

#include <string>

class TarnZividerAudioProcessor;

namespace tarn::render
{

/** Loads the user preset of that name (as the Bus window's presets menu saved
    it) into a Bus processor. Returns the one-line reason on failure. */
std::string applyUserPreset (TarnZividerAudioProcessor& bus, const std::string& name);

} // namespace tarn::render
