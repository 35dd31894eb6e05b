#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace loomkit
{
/** What the renderer policy found and chose for a window. */
struct RendererReport
{
    juce::String available;       ///< The window's rendering engines, joined with ", ".
    juce::String active;          ///< The engine in use after the policy, or "unknown".
    int activeIndex = -1;         ///< Index of the engine in use; -1 without a native window.
    bool nativeRequested = false; ///< The environment asked for the platform's native engine.
    bool nativeApplied = false;   ///< A native engine was selected.
};

/** Picks the rendering engine of the component's native window: the software
    renderer unless "LOOMKIT_ENABLE_NATIVE_RENDERER" asks for the native one
    (and "LOOMKIT_FORCE_SOFTWARE_RENDERER" does not overrule it). Does nothing
    for a component without a native window. Message thread only.
*/
RendererReport applyRendererPolicy (juce::Component& component);

namespace detail
{
    /** Names of the engines the policy prefers. */
    inline constexpr const char* kSoftwareRenderer = "Software Renderer";
    inline constexpr const char* kDirect2DRenderer = "Direct2D";
    inline constexpr const char* kCoreGraphicsRenderer = "CoreGraphics Renderer";

    /** Whether the environment asks for the native engine: the C atoi of the
        enable variable is non-zero and that of the force-software variable is 0.
    */
    bool nativeRendererRequested();

    /** The engine index the policy selects among these names, or -1 to leave the
        current one.
    */
    int chooseRenderer (const juce::StringArray& engines, bool nativeRequested);
} // namespace detail
} // namespace loomkit
