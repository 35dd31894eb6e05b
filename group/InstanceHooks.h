#pragma once

namespace tarn::group
{

/** What one instance offers to another instance's window, through the registry.
    Always called on the message thread. */
class InstanceHooks
{
public:
    virtual ~InstanceHooks() = default;

    /** A remote trim ride begins: open a host gesture on the own trim. */
    virtual void remoteTrimGestureBegin() = 0;
    /** Sets the own trim (dB, clamped to the trim range), notifying the host. */
    virtual void remoteTrimSet (float dB) = 0;
    /** The ride ends: close the host gesture. */
    virtual void remoteTrimGestureEnd() = 0;
    /** The current trim in dB. */
    virtual float remoteTrimValue() const = 0;
    /** Sets the user label (null = empty) and writes the resulting display name
        into nameOut (64 bytes, UTF-8, NUL-terminated) when it is not null. */
    virtual void remoteSetLabel (const char* label, char* nameOut) = 0;
};

} // namespace tarn::group
