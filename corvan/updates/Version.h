#pragma once

#include "corvan/updates/Info.h"

namespace corvan::updates
{
/** Compares two version texts: below 0 when a is older than b, 0 when they are equal, above 0
    when a is newer. Each is trimmed and split at "."; components are compared in order up to
    the longer length, a missing one counting as "0". Trimmed components made only of digits
    compare as whole numbers of any length ("12" after "9"); any other pair compares as text,
    character by character ("1.4b" after "1.4a"). The first difference decides. */
int compareVersions (const juce::String& a, const juce::String& b);

/** True when the service offered a version newer than the one running (both known). */
bool isUpdateAvailable (const Info& info);
} // namespace corvan::updates
