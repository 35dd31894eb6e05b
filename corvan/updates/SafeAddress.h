#pragma once

#include <juce_core/juce_core.h>

namespace corvan::updates
{
/** True when the text is a web address the browser may be given: "http://" or "https://" (any
    case), then a host name, an IPv4 address or a bracketed IPv6 address, optionally a user
    part and a port, then an optional path, query and fragment; only the characters a URL may
    hold (RFC 3986), no spaces, quotes, backslashes or control characters. A "file:" or
    "javascript:" address, a local path or a command is not one. */
bool isWebAddress (const juce::String& address);

/** The address the "Download" button opens for a page the service named: the page itself when
    it is a web address, otherwise the maker's downloads page. */
juce::String addressToOpen (const juce::String& page);
} // namespace corvan::updates
