#include "loomkit/BrandFont.h"

namespace loomkit
{
namespace
{
    /** The name of the default sans-serif family's upright, regular face.
        Families differ in what they call it ("Regular", "Book", "Roman"...),
        and asking for a style the family lacks hands back whichever face the
        font scan found first, which may well be a bold or oblique one.
    */
    juce::String regularStyleName()
    {
        static const juce::String name = []
        {
            // The default family is named by a placeholder; its typeface
            // knows the real family name that the style list is kept under.
            const juce::Font probe (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
            const auto typeface = probe.getTypefacePtr();
            const auto styles = juce::Font::findAllTypefaceStyles (typeface != nullptr ? typeface->getName()
                                                                                       : juce::String());

            for (auto* candidate : {"Regular", "Book", "Roman", "Normal", "Medium"})
                if (styles.contains (candidate, true))
                    return juce::String (candidate);

            return juce::String ("Regular");
        }();

        return name;
    }
} // namespace

juce::Font brandFont (float size, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : regularStyleName(), size);
}
} // namespace loomkit
