// The cap sprite cache: tint keys, reuse, re-rendering on a new accent and
// least-recently-used eviction.

#include "UiTestSupport.h"

#include "loomkit/glass/GlassLookAndFeel.h"

using namespace loomkit::glass;

namespace
{
// Compares pixel-data pointers, not pixels, so it is true only when both images share one rendered
// buffer, that is when the cache handed back the same entry; an image with no pixel data never
// matches, so two empty images do not pass as the same sprite.
bool sameSprite (const juce::Image& a, const juce::Image& b)
{
    return a.getPixelData() != nullptr && a.getPixelData() == b.getPixelData();
}
} // namespace

// The two accents differ by one step in green and blue and must share a key, while a distant
// orange must not; the key's alpha is always 255, so a translucent accent maps to the same key as
// the opaque one.
TEST (CapTintKey, QuantisesTheAccentSoNeighboursShareASprite)
{
    const auto accent = juce::Colour (0xffff4a2b);
    EXPECT_EQ (capTintKey (accent), capTintKey (juce::Colour (0xffff4b2c)));
    EXPECT_NE (capTintKey (accent), capTintKey (juce::Colour (0xffffa033)));
    EXPECT_EQ (capTintKey (accent).getAlpha(), 255);
    EXPECT_EQ (capTintKey (accent.withAlpha (0.3f)), capTintKey (accent));
}

TEST (CapSprite, ImageHoldsTheCapAndItsMarginAtThePixelScale)
{
    struct Case
    {
        int size;
        float scale;
        int pixels;
    };
    // margin = ceil (0.3 size); side = ceil (scale (size + 2 margin)); caps are at least 8 px.
    for (auto c : {Case{20, 1.0f, 32}, Case{20, 2.0f, 64}, Case{12, 1.5f, 30}, Case{4, 1.0f, 14},
                   Case{65, 1.25f, 132}})
    {
        // Worked cases: size 12 at 1.5 has margin ceil (3.6) = 4 and side ceil (1.5 × 20) = 30;
        // size 4 is raised to 8, giving margin 3 and side 14; size 65 at 1.25 has margin 20 and
        // side ceil (131.25) = 132.
        const auto image = renderCapSprite (c.size, capTintKey (juce::Colour (0xffff4a2b)), c.scale);
        EXPECT_EQ (image.getWidth(), c.pixels) << c.size << " at " << c.scale;
        EXPECT_EQ (image.getHeight(), c.pixels);
    }
}

// Size and scale are both part of the cache key: changing either one alone must give a different
// buffer.
TEST (CapSprite, SameSizeTintAndScaleReuseTheRenderedImage)
{
    GlassLookAndFeel look;
    const auto first = look.capSpriteFor (20, 1.0f);
    EXPECT_TRUE (sameSprite (look.capSpriteFor (20, 1.0f), first));
    EXPECT_FALSE (sameSprite (look.capSpriteFor (20, 2.0f), first));
    EXPECT_FALSE (sameSprite (look.capSpriteFor (24, 1.0f), first));
}

TEST (CapSprite, ANewAccentRendersNewCapsAndSwitchingBackReusesTheOldOnes)
{
    GlassLookAndFeel look;
    const auto orange = look.capSpriteFor (40, 1.0f);

    look.accent = juce::Colour (0xff55d6ff);
    const auto blue = look.capSpriteFor (40, 1.0f);
    EXPECT_FALSE (sameSprite (blue, orange));
    EXPECT_FALSE (uikit_test::sameImage (blue, orange)); // the rings carry the tint

    // Returning to the default accent finds the orange entry still cached, because the blue render
    // added an entry without evicting it.
    look.accent = GlassLookAndFeel::kDefaultAccent;
    EXPECT_TRUE (sameSprite (look.capSpriteFor (40, 1.0f), orange));
}

TEST (CapSprite, ATwentyFifthSpriteEvictsTheLeastRecentlyUsed)
{
    GlassLookAndFeel look;
    std::vector<juce::Image> sprites;
    for (int size = 10; size < 10 + CapSpriteCache::kEntries; ++size)
        sprites.push_back (look.capSpriteFor (size, 1.0f));

    // Touch the oldest, so that the second oldest is now the one to go.
    EXPECT_TRUE (sameSprite (look.capSpriteFor (10, 1.0f), sprites[0]));
    // With the cache full and size 10 just touched, size 11 is now the least recently used, so
    // this new size evicts it.
    look.capSpriteFor (100, 1.0f);

    EXPECT_TRUE (sameSprite (look.capSpriteFor (10, 1.0f), sprites[0]));
    // Asking for size 11 again renders it anew, and that evicts the next least recently used
    // entry, size 12; so the loop below starts checking at index 3.
    EXPECT_FALSE (sameSprite (look.capSpriteFor (11, 1.0f), sprites[1]));
    for (size_t i = 3; i < sprites.size(); ++i)
        EXPECT_TRUE (sameSprite (look.capSpriteFor (10 + (int) i, 1.0f), sprites[i])) << i;
}

TEST (CapSprite, TheCapIsOpaqueInTheMiddleAndClearAtTheCorners)
{
    // Size 20 at scale 1 gives margin 6 and a 32-pixel side, so (16, 16) is the centre of the cap
    // and (0, 0) lies in the clear margin.
    const auto image = renderCapSprite (20, capTintKey (juce::Colour (0xffff4a2b)), 1.0f);
    EXPECT_EQ (image.getPixelAt (16, 16).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}
