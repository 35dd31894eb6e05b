#pragma once

#include "group/GroupRegistry.h"
#include "tests/support/ProcessorSupport.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tarn::group
{

/** The tests' way into the registry's private records: to damage them the way
    a broken writer would, and to ask the variance rule directly. */
struct RegistryInspector
{
    static GroupRecord& group (GroupRegistry& r, int g) { return r.groups[g]; }

    static int leastUsedVarianceSlot (GroupRegistry& r, int group, int exceptSlot, int current)
    {
        std::lock_guard<std::mutex> lock (r.mutex);
        return r.leastUsedVarianceSlotLocked (group, exceptSlot, current);
    }
};

} // namespace tarn::group

namespace tarn::group::test
{

/** An instance stand-in that records every call the registry makes into it. */
class FakeHooks : public InstanceHooks
{
public:
    void remoteTrimGestureBegin() override
    {
        calls.push_back ("begin");
        if (onBegin)
            onBegin();
    }

    void remoteTrimSet (float dB) override
    {
        calls.push_back ("set " + std::to_string (dB));
        trim = dB;
        if (onSet)
            onSet();
    }

    void remoteTrimGestureEnd() override
    {
        calls.push_back ("end");
        ends.fetch_add (1);
    }

    float remoteTrimValue() const override { return trim; }

    void remoteSetLabel (const char* newLabel, char* nameOut) override
    {
        label = newLabel != nullptr ? newLabel : "";
        const auto& shown = label.empty() ? trackName : label;
        if (nameOut != nullptr)
        {
            const auto n = utf8PrefixLength (shown.c_str(), AtomicName::kMaxBytes);
            std::memcpy (nameOut, shown.data(), static_cast<size_t> (n));
            nameOut[n] = 0;
        }
    }

    std::vector<std::string> calls;
    std::atomic<int> ends{0};
    float trim = 0.0f;
    std::string label, trackName;
    std::function<void()> onBegin, onSet;
};

using tarn::test::nameOf;

} // namespace tarn::group::test
