// Draws the application icon of the Standalone app and writes it as PNG files,
// one per size, into a folder (committed as packaging/icons/, from where
// `make install` and the Debian package put them into the hicolor icon theme).
//
//     tarn_icongen packaging/icons
//
// The icon is the maker's mark from the logo (the open ring around the warm
// dot, tools/logogen/LogoMark.h) on a dark rounded plate of the kit's glass,
// so that it reads on light and dark desktop panels alike.

#include <juce_gui_basics/juce_gui_basics.h>

#include "loomkit/Palette.h"
#include "tools/logogen/LogoMark.h"

#include <iostream>

namespace
{
/** The sizes written, in pixels; each lands in hicolor/<size>x<size>/apps. */
constexpr int kSizes[] = {48, 64, 128, 256};

constexpr float kMarginShare = 0.06f; // empty border around the plate, as a share of the side
constexpr float kCornerShare = 0.22f; // corner radius, as a share of the plate's side
constexpr float kMarkShare = 0.62f;   // the mark's side, as a share of the plate's side

juce::Image drawIcon (int side)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);

    const auto margin = (float) juce::roundToInt ((float) side * kMarginShare);
    const auto plate = juce::Rectangle<float> ((float) side, (float) side).reduced (margin);
    const auto corner = plate.getWidth() * kCornerShare;

    // The plate: the kit's glass, a touch lighter at the top, with a fine rim.
    g.setGradientFill (juce::ColourGradient::vertical (loomkit::glass::chip, plate.getY(),
                                                       loomkit::glass::glassBg, plate.getBottom()));
    g.fillRoundedRectangle (plate, corner);
    const auto rim = juce::jmax (1.0f, (float) side / 128.0f);
    g.setColour (loomkit::glass::line);
    g.drawRoundedRectangle (plate.reduced (rim * 0.5f), corner - rim * 0.5f, rim);

    corvan::logomark::draw (g, plate.getCentre(), plate.getWidth() * kMarkShare);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tarn_icongen <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (!folder.createDirectory())
    {
        std::cerr << "could not create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto side : kSizes)
    {
        const auto file = folder.getChildFile (juce::String (side) + "x" + juce::String (side) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat format;
        if (!out.openedOk() || !format.writeImageToStream (drawIcon (side), out))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFileName() << "\n";
    }
    return 0;
}
