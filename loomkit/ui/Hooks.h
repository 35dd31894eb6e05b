#pragma once

#include <functional>

namespace loomkit::ui
{

/** Asks an optional veto: an empty predicate allows. It is called through a
    copy, so that it may replace or clear itself while it runs.
*/
inline bool allowedBy (const std::function<bool()>& predicate)
{
    if (predicate == nullptr)
        return true;

    auto copy = predicate;
    return copy();
}

/** Runs an optional hook; an empty one does nothing. It is called through a
    copy, so that it may replace or clear itself (or delete its owner) while it runs.
*/
inline void runHook (const std::function<void()>& hook)
{
    if (hook == nullptr)
        return;

    auto copy = hook;
    copy();
}

} // namespace loomkit::ui
