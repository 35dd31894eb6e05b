#pragma once

#include <cstdint>

namespace loomkit::ui
{

/** A burst of wheel or key steps is one host gesture that closes this long after its last step. */
inline constexpr std::uint32_t kGestureHoldMs = 400;

/** Period of the poll that closes a held gesture; the end comes at most this much after the hold. */
inline constexpr int kGesturePollMs = 60;

/** The milliseconds since the given counter value, safe across the counter's wrap-around. */
inline std::uint32_t millisecondsSince (std::uint32_t then, std::uint32_t now) noexcept
{
    return now - then;
}

} // namespace loomkit::ui
