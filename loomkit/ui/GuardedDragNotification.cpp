#include "loomkit/ui/GuardedDragNotification.h"

namespace loomkit::ui
{

GuardedDragNotification::GuardedDragNotification (juce::Slider& s)
    : slider (&s)
{
    notification = new juce::Slider::ScopedDragNotification (s);
}

GuardedDragNotification::~GuardedDragNotification()
{
    if (slider != nullptr)
    {
        delete notification;
        return;
    }

    // The notification holds only a reference to the slider, so its storage
    // can be released without running its destructor, which would read the
    // dead slider.
    ::operator delete (static_cast<void*> (notification));
}

} // namespace loomkit::ui
