#include "plugin/params/ParameterLayout.h"

#include "corvan/BoolParam.h"

namespace tarn::id
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    juce::ParameterID makeId (const juce::String& id)
    {
        return {id, kVersionHint};
    }

    /** A continuous parameter with the framework's default text (decimals from the step). */
    void addFloat (Layout& layout, const juce::String& id, const juce::String& name, float start, float end,
                   float step, float defaultValue, const juce::String& label)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            makeId (id), name, juce::NormalisableRange<float> (start, end, step), defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label)));
    }

    void addSwitch (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
    {
        layout.add (std::make_unique<corvan::BoolParam> (makeId (id), name, defaultValue,
                                                         juce::AudioParameterBoolAttributes()));
    }

    struct ModuleSwitch
    {
        const char* word;
        const char* name;
    };

    constexpr ModuleSwitch kModuleSwitches[] = {
        {"eq", "EQ On"},
        {"push", "Push On"},
        {"space", "Space On"},
        {"width", "Width On"},
    };
} // namespace

Layout createLayout()
{
    Layout layout;

    addFloat (layout, tone, "Tone", 0.0f, 100.0f, 0.1f, 25.0f, "%");
    addSwitch (layout, mute, "Mute", false);
    addFloat (layout, trim, "Output Trim", -12.0f, 12.0f, 0.1f, 0.0f, "dB");
    addFloat (layout, comp, "Comp", 0.0f, 100.0f, 0.1f, 0.0f, "%");
    addFloat (layout, allsat, "All Saturation", 0.0f, 200.0f, 1.0f, 100.0f, "%");
    addFloat (layout, mix, "Mix", 0.0f, 100.0f, 0.1f, 100.0f, "%");

    for (const auto& band : kEqBands)
        addFloat (layout, juce::String ("eq_") + band.suffix, band.name, -6.0f, 6.0f, 0.05f, 0.0f, "dB");

    addFloat (layout, push, "Push", 0.0f, 100.0f, 0.1f, 0.0f, "%");
    addSwitch (layout, flood, "Flood", false);
    addFloat (layout, space, "Space", 0.0f, 100.0f, 0.1f, 0.0f, "%");
    addFloat (layout, width, "Width", 0.0f, 100.0f, 0.1f, 0.0f, "%");
    addFloat (layout, busout, "Bus Output", -12.0f, 12.0f, 0.1f, 0.0f, "dB");

    for (const auto& module : kModuleSwitches)
        addSwitch (layout, juce::String (module.word) + "_on", module.name, true);

    addSwitch (layout, bypass, "Bypass", false);

    return layout;
}

} // namespace tarn::id
