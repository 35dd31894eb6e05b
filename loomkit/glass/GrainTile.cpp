#include "loomkit/glass/GrainTile.h"

namespace loomkit::glass
{
namespace
{
    constexpr int kTileSide = 128;
    constexpr juce::uint64 kGrainSeed = 0x5eed'c0a5'7a11'9a1eull;

    /** Knuth's 64-bit linear congruential generator: tiny, fixed and the same everywhere. */
    struct Lcg
    {
        juce::uint64 state;

        double next() noexcept
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return (double) (state >> 11) * (1.0 / 9007199254740992.0); // top 53 bits in [0, 1)
        }
    };

    juce::Image renderGrainTile()
    {
        juce::Image tile (juce::Image::ARGB, kTileSide, kTileSide, false);
        juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
        Lcg random{kGrainSeed};

        for (int y = 0; y < kTileSide; ++y)
        {
            for (int x = 0; x < kTileSide; ++x)
            {
                const auto white = random.next() < 0.5;
                const auto alpha = 0.25 + (random.next() + random.next()) * 0.25;
                const auto level = (juce::uint8) (white ? 255 : 0);
                pixels.setPixelColour (x, y, juce::Colour (level, level, level, (float) alpha));
            }
        }

        return tile;
    }
} // namespace

juce::Image grainTile()
{
    // Rendered once: a ground with grain asks for the tile on every paint.
    static const juce::Image tile = renderGrainTile();
    return tile;
}
} // namespace loomkit::glass
