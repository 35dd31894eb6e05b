#include "corvan/updates/SafeAddress.h"

#include "corvan/updates/Service.h"

namespace corvan::updates
{
namespace
{
    bool isAsciiLetterOrDigit (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    /** The characters RFC 3986 allows in a URL: unreserved, reserved and "%". */
    bool isUrlCharacter (juce::juce_wchar c)
    {
        return isAsciiLetterOrDigit (c) || juce::String ("-._~:/?#[]@!$&'()*+,;=%").containsChar (c);
    }

    /** A DNS name (labels of letters, digits and inner hyphens), an IPv4 address or a
        bracketed IPv6 address. */
    bool isHost (const juce::String& host)
    {
        if (host.startsWithChar ('['))
            return host.length() > 2 && host.endsWithChar (']') &&
                   host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");

        if (host.isEmpty() || host.length() > 253)
            return false;

        for (const auto& label : juce::StringArray::fromTokens (host, ".", {}))
            if (label.isEmpty() || label.length() > 63 || label.startsWithChar ('-') ||
                label.endsWithChar ('-') ||
                !label.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"))
                return false;

        return !host.endsWithChar ('.') && !host.startsWithChar ('.') && !host.contains ("..");
    }
} // namespace

bool isWebAddress (const juce::String& address)
{
    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (!isUrlCharacter (*p))
            return false;

    const auto schemeEnd = address.indexOf ("://");
    const auto scheme = address.substring (0, schemeEnd).toLowerCase();

    if (schemeEnd < 0 || (scheme != "http" && scheme != "https"))
        return false;

    // The authority runs up to the first "/", "?" or "#"; a user part ends at its last "@".
    const auto rest = address.substring (schemeEnd + 3);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    authority = authority.fromLastOccurrenceOf ("@", false, false);

    // A port: digits after the last ":" that is not inside an IPv6 bracket.
    const auto colon = authority.lastIndexOfChar (':');

    if (colon > authority.lastIndexOfChar (']'))
    {
        const auto port = authority.substring (colon + 1);

        if (port.isEmpty() || port.length() > 5 || !port.containsOnly ("0123456789") ||
            port.getIntValue() > 65535)
            return false;

        authority = authority.substring (0, colon);
    }

    return isHost (authority);
}

juce::String addressToOpen (const juce::String& page)
{
    return isWebAddress (page) ? page : juce::String (kDownloadsPage);
}
} // namespace corvan::updates
