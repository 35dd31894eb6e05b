#pragma once

#include <juce_graphics/juce_graphics.h>

/** The UI kit's colours. Every window of the kit stands on these: near-black
    grounds, soft greys for text and lines, and an orange accent family.
*/
namespace loomkit
{
/** The kit's base colours. */
namespace colours
{
    inline const juce::Colour background{0xff060709};
    inline const juce::Colour panel{0xff111317};
    inline const juce::Colour panelRaised{0xff1d2229};
    inline const juce::Colour line{0xff38424c};
    inline const juce::Colour text{0xffdde3e8};
    inline const juce::Colour textBright{0xfff8fbff};
    inline const juce::Colour textDim{0xff8a9099};
    inline const juce::Colour accent{0xffff4a2b};
    inline const juce::Colour accentWarm{0xffff7d57};
    inline const juce::Colour accentAmber{0xffffb06b};
    inline const juce::Colour accentDeep{0xffff6d52};
} // namespace colours

/** The glass style's colours: grounds, chips, lines, text and meters. */
namespace glass
{
    inline const juce::Colour field{0xff050608};
    inline const juce::Colour glassBg{0xff0b0d11};
    inline const juce::Colour bar{0xff14161c};
    inline const juce::Colour chip{0xff1b1f26};
    inline const juce::Colour chipHi{0xff242933};
    inline const juce::Colour line{0xff272c35};
    inline const juce::Colour lineSoft{0xff1a1e25};
    inline const juce::Colour textHi{0xfff2f5f8};
    inline const juce::Colour textMid{0xffc4cad3};
    inline const juce::Colour textDim{0xff79818c};
    inline const juce::Colour textFaint{0xff4e555f};
    inline const juce::Colour textOnLight{0xff0b0d11};
    inline const juce::Colour meterLo{0xff23384f};
    inline const juce::Colour meterHi{0xff86d4f2};
    inline const juce::Colour meterPeak{0xffc6d6e4};
    inline const juce::Colour meterTrack{0xff10141a};
    inline const juce::Colour waveLo{0xff141c28};
    inline const juce::Colour waveHi{0xff32475f};
} // namespace glass

/** Colours of the kit's meters, graphs and accent families. */
namespace theme
{
    namespace meter
    {
        inline const juce::Colour rms{0xff45e6a5};
        inline const juce::Colour track{0xff0b0e12};
        inline const juce::Colour tick{colours::line.withAlpha ((juce::uint8) 0x73)};
    } // namespace meter

    namespace graph
    {
        inline const juce::Colour grid{colours::line.withAlpha ((juce::uint8) 0x2e)};
        inline const juce::Colour gridZero{colours::line.withAlpha ((juce::uint8) 0x57)};
        inline const juce::Colour curve{0xff55d6ff};
        inline const juce::Colour curveFill{0x4755d6ff};
        inline const juce::Colour backdrop{0x2e000000}; // black at alpha 0x2e
    }                                                   // namespace graph

    namespace accentFamily
    {
        inline const juce::Colour eq{0xff55d6ff};
        inline const juce::Colour modulation{0xffb98cff};
    } // namespace accentFamily
} // namespace theme
} // namespace loomkit
