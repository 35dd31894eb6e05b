#include "corvan/updates/Version.h"

namespace corvan::updates
{
namespace
{
    juce::StringArray componentsOf (const juce::String& version)
    {
        // Split by hand: every "." separates, so "1..4" has an empty middle component. One pass
        // over the bytes, so that a version of thousands of dots costs no more than its length.
        juce::StringArray parts;
        const auto text = version.trim();
        const auto* start = text.toRawUTF8();

        for (const auto* p = start;; ++p)
        {
            if (*p == '.' || *p == 0)
            {
                parts.add (juce::String::fromUTF8 (start, static_cast<int> (p - start)).trim());
                if (*p == 0)
                    break;
                start = p + 1;
            }
        }

        return parts;
    }

    bool isNumber (const juce::String& component)
    {
        return component.isNotEmpty() && component.containsOnly ("0123456789");
    }

    int sign (int value)
    {
        return (value > 0) - (value < 0);
    }

    /** Two digit strings as whole numbers: no overflow, however many digits. */
    int compareNumbers (const juce::String& a, const juce::String& b)
    {
        const auto significant = [] (const juce::String& digits)
        {
            const auto first = digits.indexOfAnyOf ("123456789");
            return first < 0 ? juce::String() : digits.substring (first);
        };

        const auto x = significant (a), y = significant (b);

        if (x.length() != y.length())
            return x.length() < y.length() ? -1 : 1;

        return sign (x.compare (y));
    }
} // namespace

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto left = componentsOf (a), right = componentsOf (b);
    const auto count = juce::jmax (left.size(), right.size());

    for (int i = 0; i < count; ++i)
    {
        const auto x = i < left.size() ? left[i] : juce::String ("0");
        const auto y = i < right.size() ? right[i] : juce::String ("0");
        const auto order = isNumber (x) && isNumber (y) ? compareNumbers (x, y) : sign (x.compare (y));

        if (order != 0)
            return order;
    }

    return 0;
}

bool isUpdateAvailable (const Info& info)
{
    return info.latest.isNotEmpty() && info.installed.isNotEmpty() &&
           compareVersions (info.latest, info.installed) > 0;
}
} // namespace corvan::updates
