#pragma once

#include <juce_core/juce_core.h>

/** The names under which this platform asks the update service and reads its answer. */
namespace corvan::updates::platform
{
#if JUCE_MAC
/** The "platform" value of the query. */
inline constexpr const char* kName = "mac";
/** The answer's version member for this platform, read when "latest" is empty. */
inline constexpr const char* kVersionKey = "macVersion";
/** The member of the answer's "download" object that holds this platform's address. */
inline constexpr const char* kDownloadKey = "mac";
#elif JUCE_WINDOWS
inline constexpr const char* kName = "win";
inline constexpr const char* kVersionKey = "winVersion";
inline constexpr const char* kDownloadKey = "win";
#else
inline constexpr const char* kName = "linux";
inline constexpr const char* kVersionKey = "linuxVersion";
inline constexpr const char* kDownloadKey = "linux";
#endif
} // namespace corvan::updates::platform
