#pragma once

// The presets menu's tests work on a real processor (with its own group registry) and a real
// preset store in a temporary folder; nothing touches the user's home.

#include "presets/PresetTestSupport.h"
#include "uikit/UiTestSupport.h"

#include "corvan/presets/Adapter.h"
#include "corvan/presets/MenuTexts.h"
#include "corvan/presets/PresetComboBox.h"
#include "corvan/presets/PresetText.h"
#include "corvan/presets/UserPresetMenu.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPrograms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace presetmenu_test
{
using namespace corvan::presets;
using presets_test::TempFolder;

/** The fifteen Bus parameters a preset of this plug-in holds, in host order. */
inline const std::vector<std::string> kBusIds{"allsat", "mix",   "eq_low",  "eq_lowmid", "eq_highmid",
                                              "eq_air", "push",  "flood",   "space",     "width",
                                              "busout", "eq_on", "push_on", "space_on",  "width_on"};

/** Runs the message loop for a while: dialogs close, pop-ups open, async notifications land. */
inline void pumpMessages (int milliseconds = 50)
{
    uikit_test::runMessageLoopFor (milliseconds);
}

inline juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

//==============================================================================
/** A processor, a store folder and the menu of the plug-in's own adapter on that folder. */
class MenuTest : public ::testing::Test
{
protected:
    MenuTest()
        : processor (registry)
        , menu (adapterOnFolder())
    {
    }

    Adapter adapterOnFolder()
    {
        auto adapter = processor.makeUserPresetAdapter();
        adapter.directories = {folder.path.native()};
        return adapter;
    }

    juce::RangedAudioParameter& param (const std::string& id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return *parameter;
    }

    /** Sets a parameter in its own units. */
    void set (const std::string& id, float value)
    {
        auto& parameter = param (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    /** A parameter in its own units. */
    float get (const std::string& id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    /** Every parameter's normalised value, by ID. */
    std::map<std::string, float> snapshot()
    {
        std::map<std::string, float> values;

        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                values[withId->getParameterID().toStdString()] = parameter->getValue();

        return values;
    }

    /** Settings that differ from the defaults in every parameter. */
    void setEverythingAwayFromDefault()
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() >= 0.5f ? 0.0f : 1.0f);
    }

    /** The entry of the preset called name, as the menu lists it now. */
    Entry entryNamed (const std::string& name)
    {
        menu.refreshEntries();

        for (const auto& entry : menu.entries)
            if (entry.name == name)
                return entry;

        ADD_FAILURE() << "no preset called " << name;
        return {};
    }

    /** Writes a preset file of this product by hand. */
    std::string writePreset (const std::string& fileName, const std::string& name,
                             const std::vector<std::pair<std::string, float>>& params,
                             const std::string& product = "Trn1")
    {
        Preset preset;
        preset.product = product;
        preset.name = name;
        preset.params = params;
        std::string text;
        EXPECT_TRUE (serialize (preset, text).ok());
        const auto path = folder / fileName;
        presets_test::writeFile (path, text);
        return path;
    }

    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor;
    TempFolder folder;
    UserPresetMenu menu;
};

//==============================================================================
/** Counts what a host would see of the processor's parameters: changes and gestures. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ({index, 'c'});
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({index, 'b'});
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({index, 'e'});
    }

    /** The events of one parameter, in order: b(egin), c(hange), e(nd). */
    std::string of (int index) const
    {
        std::string sequence;

        for (const auto& event : events)
            if (event.first == index)
                sequence += event.second;

        return sequence;
    }

    std::vector<std::pair<int, char>> events;

private:
    juce::AudioProcessor& processor;
};
} // namespace presetmenu_test
