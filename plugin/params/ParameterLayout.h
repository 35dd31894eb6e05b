#pragma once

#include "plugin/params/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarn::id
{

/** The twenty host parameters in host order; one layout serves both modes. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

} // namespace tarn::id
