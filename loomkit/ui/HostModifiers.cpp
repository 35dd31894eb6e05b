#include "loomkit/ui/HostModifiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace loomkit::ui
{

HostModifiers hostModifiersFor (bool hostIsProTools) noexcept
{
    if (hostIsProTools)
        return {juce::ModifierKeys (juce::ModifierKeys::commandModifier),
                juce::ModifierKeys (juce::ModifierKeys::altModifier)};

    return {juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
            juce::ModifierKeys (juce::ModifierKeys::commandModifier)};
}

HostModifiers hostModifiers()
{
    static const auto modifiers = hostModifiersFor (juce::PluginHostType().isProTools());
    return modifiers;
}

bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu();
}

bool isFineHeld (const juce::ModifierKeys& mods, const HostModifiers& host) noexcept
{
    return (mods.getRawFlags() & host.fineModifier.getRawFlags()) != 0;
}

// Control is not ignored here: on macOS a Control-click is a popup click and
// never gets this far, and on the other platforms Control is the Command key.
bool isResetClick (const juce::ModifierKeys& mods, const HostModifiers& host) noexcept
{
    return mods.withoutMouseButtons() == host.resetModifier;
}

} // namespace loomkit::ui
