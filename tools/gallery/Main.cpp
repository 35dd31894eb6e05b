// tarn_gallery <folder>: renders the UI kit's controls, the product look and
// the window overlays into PNG images, headless, for a person to look at.

#include "Canvas.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

#include <algorithm>
#include <iostream>

namespace gallery
{
// Implements the gallery helpers and the program entry point. main creates the output folder and
// runs every registered scene in name order. Each scene writes images through Output::save, which
// counts the files written and flags any failure. The exit code is 2 for a missing argument and 1
// if the folder or any image failed.
void Output::save (const juce::Image& image, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an older image is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        failed = true;
        return;
    }

    ++written;
    std::cout << file.getFullPathName() << "\n";
}

void caption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setColour (loomkit::glass::textDim);
    g.setFont (loomkit::brandFont (10.0f, true).withExtraKerningFactor (0.08f));
    g.drawFittedText (text, area, juce::Justification::centred, 2);
}

void paintComponentAt (juce::Graphics& g, juce::Component& component)
{
    // Restoring the state after painting keeps the origin shift from carrying over into later
    // calls.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (component.getPosition());
    component.paintEntireComponent (g, false);
}

namespace
{
    // A function-local static is created on first use, so Registration objects in other files'
    // static initialisers can add to it in any order.
    std::vector<std::pair<std::string, Scene>>& registry()
    {
        static std::vector<std::pair<std::string, Scene>> all;
        return all;
    }
} // namespace

Registration::Registration (const char* name, Scene scene)
{
    registry().emplace_back (name, scene);
}

std::vector<std::pair<std::string, Scene>> scenes()
{
    // Sorts a copy by name, so scene order does not depend on static initialisation order across
    // files.
    auto sorted = registry();
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

juce::Image snapshot (juce::Component& component, float scale)
{
    // The image is cleared to transparent and rounded to whole pixels; for example, 770 x 360 at
    // 2.0 becomes 1540 x 720.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}
} // namespace gallery

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tarn_gallery <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;

    gallery::Output out;
    // A relative argument is resolved against the working directory.
    out.folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (!out.folder.createDirectory())
    {
        std::cerr << "could not create " << out.folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& [name, scene] : gallery::scenes())
        scene (out);

    std::cout << out.written << " images\n";
    return out.failed ? 1 : 0;
}
