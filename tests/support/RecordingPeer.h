#pragma once

// A window's peer for tests and benchmarks that paint without a display: it
// records the areas a window's components mark dirty, and the window's
// picture is then painted through exactly those areas, as a platform's
// software peer does.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::test
{
/** A window's peer that paints nothing itself and collects the areas its
    components mark dirty, as a platform's peer does before it paints them. */
class RecordingPeer final : public juce::ComponentPeer
{
public:
    RecordingPeer (juce::Component& c, int flags)
        : juce::ComponentPeer (c, flags)
    {
    }

    juce::RectangleList<int> dirty;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override
    {
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal (juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (bounds.withZeroOrigin()));
    }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

/** Paints what the window marked dirty since the last call into a picture,
    clipped to those areas, and forgets them. The window's peer must be a
    RecordingPeer. */
inline void paintDirtyAreas (juce::Component& window, juce::Image& picture)
{
    auto& dirty = static_cast<RecordingPeer*> (window.getPeer())->dirty;
    dirty.consolidate();
    if (!dirty.isEmpty())
    {
        juce::Graphics g (picture);
        g.reduceClipRegion (dirty);
        window.paintEntireComponent (g, true);
    }
    dirty.clear();
}
} // namespace tarn::test
