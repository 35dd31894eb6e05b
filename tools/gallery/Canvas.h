#pragma once

// Small helpers for the gallery: an image to draw on, captions, and saving.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

namespace gallery
{
/** Where the images go, and how many were written. */
struct Output
{
    juce::File folder;
    int written = 0;
    bool failed = false;

    /** Writes the image as name.png; remembers a failure. */
    void save (const juce::Image& image, const juce::String& name);
};

/** A caption in the kit's dim type, centred under a cell. */
void caption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);

/** Paints a component (and its children) into a graphics context at its own position. */
void paintComponentAt (juce::Graphics& g, juce::Component& component);

/** A component and its children painted into an image of its size times the pixel scale. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** A scene writes one or more images. */
using Scene = void (*) (Output&);

/** Adds a scene to the gallery; scenes run in the order of their names. A
    scene file registers its scenes with a static Registration, so adding one
    touches no other file. */
struct Registration
{
    Registration (const char* name, Scene scene);
};

/** Every registered scene, sorted by name. */
std::vector<std::pair<std::string, Scene>> scenes();
} // namespace gallery
