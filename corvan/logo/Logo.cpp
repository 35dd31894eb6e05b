/*
 * Decodes the embedded PNG logo bytes into an image once and returns that cached image on every
 * later call.
 */
#include "corvan/logo/Logo.h"

#include "corvan/logo/LogoImageData.h"

namespace corvan
{
    namespace detail
    {
        juce::Image decodeLogo (const void* data, size_t numBytes)
        {
            if (data == nullptr || numBytes == 0)
                return {};

            return juce::ImageFileFormat::loadFrom (data, numBytes);
        }
    } // namespace detail

    juce::Image logo()
    {
        // Initialised on the first call only; later calls reuse it.
        static const juce::Image image = detail::decodeLogo (detail::kLogoPng, detail::kLogoPngSize);
        return image;
    }
} // namespace corvan
