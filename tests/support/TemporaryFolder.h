#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace tarn::test
{
/** Creates a new, empty folder under the system's temporary folder whose name
    starts with `prefix`. The name is chosen and the folder made in one step
    (mkdtemp), so test programs running side by side never share a folder. */
inline juce::File makeFreshTemporaryFolder (const char* prefix)
{
    std::string pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (prefix)
                              .getFullPathName()
                              .toStdString() +
                          "-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return juce::File (pattern);
}
} // namespace tarn::test
