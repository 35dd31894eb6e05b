#pragma once

// For tests that open real windows under a bare X server.

#include <dlfcn.h>

namespace tarn::test
{

/** A bare X server (xvfb-run without a window manager) lacks the window-manager
    atoms that JUCE's windows set, and refuses the window. This connection
    interns them, and stays open so that the server keeps them meanwhile.
*/
class WindowManagerAtoms final
{
public:
    WindowManagerAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (library == nullptr)
            return;

        auto openDisplay = reinterpret_cast<void* (*) (const char*)> (dlsym (library, "XOpenDisplay"));
        auto internAtom =
            reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (library, "XInternAtom"));
        closeDisplay = reinterpret_cast<int (*) (void*)> (dlsym (library, "XCloseDisplay"));

        if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
            return;

        display = openDisplay (nullptr);

        if (display == nullptr)
            return;

        for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                           "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
            internAtom (display, name, 0);
    }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay (display);

        if (library != nullptr)
            dlclose (library);
    }

private:
    void* library = nullptr;
    void* display = nullptr;
    int (*closeDisplay) (void*) = nullptr;
};

} // namespace tarn::test
