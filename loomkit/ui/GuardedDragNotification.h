#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace loomkit::ui
{

/** A slider's drag notification (drag-start now, drag-end on destruction)
    that never touches the slider once it has been deleted.

    The drag-start and drag-end reach foreign code (a parameter attachment,
    hence the host), which may delete the slider's window. When that happened,
    destroying this object sends nothing and frees the notification without
    letting it reach into the dead slider.
*/
class GuardedDragNotification final
{
public:
    /** Sends the slider's drag-start. */
    explicit GuardedDragNotification (juce::Slider& slider);

    /** Sends the slider's drag-end if the slider still exists. */
    ~GuardedDragNotification();

    /** True while the slider exists. */
    bool sliderExists() const noexcept { return slider != nullptr; }

private:
    juce::Component::SafePointer<juce::Slider> slider;
    juce::Slider::ScopedDragNotification* notification = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardedDragNotification)
};

} // namespace loomkit::ui
