// Draws the Corvan Audio logo and writes it as PNG bytes into a C++ source
// file, so that the plug-in carries its logo without any file beside it.
//
//     tarn_logogen corvan/logo/LogoImageData.cpp [preview.png]
//
// The mark is an open ring (a "C") around a warm dot, like a knob seen from
// above; the word CORVAN follows in widely tracked bold capitals. Light on a
// transparent ground, so that it sits on every dark backdrop of the kit.

#include <juce_gui_basics/juce_gui_basics.h>

#include "loomkit/BrandFont.h"
#include "tools/logogen/LogoMark.h"

#include <iostream>

namespace
{
constexpr int kHeight = 48; // three device pixels per logical pixel at the lockup's 16 px
constexpr float kWordSize = 30.0f;
constexpr float kWordTracking = 0.16f;

juce::Image drawLogo()
{
    const auto word = juce::String ("CORVAN");
    const auto font = loomkit::brandFont (kWordSize, true).withExtraKerningFactor (kWordTracking);
    const auto markSide = (float) kHeight;
    const auto gap = 0.3f * markSide;
    // The tracking adds space after the last letter too; trim it off.
    const auto wordWidth = font.getStringWidthFloat (word) - kWordTracking * kWordSize;
    const auto width = (int) std::ceil (markSide + gap + wordWidth) + 1;

    juce::Image image (juce::Image::ARGB, width, kHeight, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The mark, its ring open towards the word.
    const auto centre = juce::Point<float> (markSide * 0.5f, markSide * 0.5f);
    corvan::logomark::draw (g, centre, markSide);

    // The word, its cap height centred on the mark.
    juce::GlyphArrangement glyphs;
    const auto capHeight = font.getAscent() * 0.73f;
    glyphs.addLineOfText (font, word, markSide + gap, centre.y + capHeight * 0.5f);
    g.setColour (corvan::logomark::kInk);
    glyphs.draw (g);

    return image;
}

juce::String asCppSource (const juce::MemoryBlock& png)
{
    juce::String out;
    out << "// Written by tarn_logogen; do not edit.\n"
        << "// clang-format off\n"
        << "#include \"corvan/LogoImageData.h\"\n\n"
        << "namespace corvan::detail\n{\n"
        << "    extern const unsigned char kLogoPng[] = {\n";

    const auto* bytes = static_cast<const juce::uint8*> (png.getData());
    for (size_t i = 0; i < png.getSize(); ++i)
    {
        if (i % 16 == 0)
            out << "        ";
        out << juce::String ((int) bytes[i]) << ",";
        out << (i % 16 == 15 || i + 1 == png.getSize() ? "\n" : " ");
    }

    out << "    };\n"
        << "    extern const std::size_t kLogoPngSize = " << juce::String ((juce::int64) png.getSize())
        << ";\n"
        << "} // namespace corvan::detail\n"
        << "// clang-format on\n";
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tarn_logogen <LogoImageData.cpp> [preview.png]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;

    const auto image = drawLogo();
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream (image, png))
    {
        std::cerr << "could not encode the logo\n";
        return 1;
    }

    const auto source = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (!source.replaceWithText (asCppSource (png.getMemoryBlock()), false, false, "\n"))
    {
        std::cerr << "could not write " << source.getFullPathName() << "\n";
        return 1;
    }

    if (argc > 2)
    {
        const auto preview = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
        preview.deleteFile();
        juce::FileOutputStream out (preview);
        if (!out.openedOk() || !format.writeImageToStream (image, out))
        {
            std::cerr << "could not write " << preview.getFullPathName() << "\n";
            return 1;
        }
    }

    std::cout << image.getWidth() << " x " << image.getHeight() << " px, " << png.getDataSize() << " bytes\n";
    return 0;
}
