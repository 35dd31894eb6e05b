// tarn_gallery <folder>: renders the UI kit's controls, the product look and
// the window overlays into PNG images, headless, for a person to look at.

#include "Canvas.h"

#include "loomkit/look/BrandFont.h"
#include "loomkit/look/Palette.h"

#include <iostream>

namespace gallery
{
void Output::save (const juce::Image& image, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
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
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (component.getPosition());
    component.paintEntireComponent (g, false);
}

juce::Image snapshot (juce::Component& component, float scale)
{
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
    out.folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (!out.folder.createDirectory())
    {
        std::cerr << "could not create " << out.folder.getFullPathName() << "\n";
        return 1;
    }

    gallery::renderControls (out);
    gallery::renderKnobs (out);
    gallery::renderPrimitives (out);
    gallery::renderBackdrops (out);
    gallery::renderTooltips (out);
    gallery::renderShortcutSheets (out);

    std::cout << out.written << " images\n";
    return out.failed ? 1 : 0;
}
