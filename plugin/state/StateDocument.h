#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The saved-state document's names and the lenient readers of its attributes.
// The document travels in JUCE's standard binary wrapping of XML state
// (AudioProcessor::copyXmlToBinary / getXmlFromBinary).

namespace tarn::state
{

/** Root element of the document. */
inline constexpr const char* kRootTag = "TarnZividerState";
/** Child holding the second A/B slot. */
inline constexpr const char* kOtherSlotTag = "AB_OTHER";

/** The document inside state bytes in JUCE's standard wrapping (the magic
    number "VC2!", a 32-bit count, the XML text): null when the bytes are not
    such a wrapping, their text is not well-formed UTF-8, or it does not parse.
    JUCE's own reader trusts the text to be UTF-8 and reads past its end on a
    damaged one; a project file may hold anything. */
std::unique_ptr<juce::XmlElement> readWrappedDocument (const void* data, int sizeInBytes);

/** Reads an integer the way C's atoll does (leading blanks, an optional sign,
    digits up to the first non-digit; 0 when there are none), but saturating
    instead of overflowing. */
int64_t readInteger (const juce::String& text) noexcept;

/** The value of the hexadecimal digits of a text: other characters are
    skipped and only the last sixteen digits count. */
uint64_t readHexSeed (const juce::String& text) noexcept;

/** A seed as lower-case hexadecimal without prefix or leading zeros. */
juce::String formatHexSeed (uint64_t seed);

} // namespace tarn::state
