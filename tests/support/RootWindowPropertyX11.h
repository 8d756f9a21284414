/*
 * Sets and deletes root-window properties over one shared Xlib connection, opened on first use.
 */
#pragma once

// The Xlib side of RootWindowProperty.h; include it last.

#include "support/RootWindowProperty.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Ilvex::Test {

inline Display* testDisplay()
{
    // A failed open is remembered as null, so every later call returns false too.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

inline bool setRootProperty(const char* name, const char* type, int format, const QByteArray& data)
{
    Display* d = testDisplay();
    if (!d || format != 8)
        return false;
    // With 8-bit items the element count equals the byte count, so data.size() serves directly.
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), XInternAtom(d, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    // Waits until the server has processed the change, so other clients can read it on return.
    XSync(d, False);
    return true;
}

inline bool removeRootProperty(const char* name)
{
    Display* d = testDisplay();
    if (!d)
        return false;
    // Deleting an absent property does nothing and still returns true.
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False));
    XSync(d, False);
    return true;
}

} // namespace Ilvex::Test
