/*
 * Chooses the rendering engine of a component's native window from two environment variables.
 * applyRendererPolicy lists the peer's engines, asks nativeRendererRequested whether the native
 * engine is wanted, lets chooseRenderer turn that into an index, applies it, and reads the active
 * engine back into a RendererReport.
 */
#include "loomkit/RendererPolicy.h"

#include <cstdlib>

namespace loomkit
{
namespace detail
{
    namespace
    {
        /** The variable read as C's atoi does: missing or not a number counts as 0. */
        int environmentFlag (const char* name)
        {
            const auto* value = std::getenv (name);
            return value != nullptr ? std::atoi (value) : 0;
        }
    } // namespace

    bool nativeRendererRequested()
    {
        const auto enable = environmentFlag ("LOOMKIT_ENABLE_NATIVE_RENDERER");
        const auto forceSoftware = environmentFlag ("LOOMKIT_FORCE_SOFTWARE_RENDERER");
        // The force-software variable overrules the enable one: enable "1" with force "1" gives
        // false.
        return forceSoftware == 0 && enable != 0;
    }

    int chooseRenderer (const juce::StringArray& engines, bool nativeRequested)
    {
        if (!nativeRequested)
            return engines.indexOf (kSoftwareRenderer);

        const auto direct2D = engines.indexOf (kDirect2DRenderer);
        // Direct2D is tried before CoreGraphics; with neither listed the result is -1 and the
        // current engine stays.
        return direct2D >= 0 ? direct2D : engines.indexOf (kCoreGraphicsRenderer);
    }
} // namespace detail

RendererReport applyRendererPolicy (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    RendererReport report;
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return report;

    const auto engines = peer->getAvailableRenderingEngines();
    report.available = engines.joinIntoString (", ");
    report.nativeRequested = detail::nativeRendererRequested();

    const auto chosen = detail::chooseRenderer (engines, report.nativeRequested);
    if (chosen >= 0)
    {
        peer->setCurrentRenderingEngine (chosen);
        report.nativeApplied = report.nativeRequested;
    }

    // This is read back from the peer rather than taken from chosen, so the report shows the
    // engine actually in use.
    report.activeIndex = peer->getCurrentRenderingEngine();
    report.active = juce::isPositiveAndBelow (report.activeIndex, engines.size())
                        ? engines[report.activeIndex]
                        : juce::String ("unknown");
    return report;
}
} // namespace loomkit
