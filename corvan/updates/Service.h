#pragma once

#include <cstddef>
#include <cstdint>

/** The maker's update service: where the plug-ins ask for a newer version, what an answer may
    cost, and how often they ask. */
namespace corvan::updates
{
/** The service the plug-ins ask; the query names the product, the platform and the version. */
inline constexpr const char* kEndpoint = "https://updates.corvan.audio/api/updates";
/** The maker's downloads page: opened when an answer names no usable release page. */
inline constexpr const char* kDownloadsPage = "https://corvan.audio/downloads";

/** An answer body longer than this is not read further and counts as a failed check. */
inline constexpr std::size_t kMaxBodyBytes = 16383;
/** The body is read in blocks of this size. */
inline constexpr int kReadBlockBytes = 1024;

/** Time allowed to connect to the service. */
inline constexpr int kConnectTimeoutMs = 5000;
/** Time allowed for a whole request; past it the request is cancelled. */
inline constexpr int kDeadlineMs = 12000;
/** Redirects followed before a request fails. */
inline constexpr int kMaxRedirects = 2;

/** After a successful check the next one waits this long (wall clock, kept across restarts). */
inline constexpr std::int64_t kCheckIntervalMs = 86400000;
/** How often an open window asks whether a check is due. */
inline constexpr int kPollIntervalMs = 333;
} // namespace corvan::updates
