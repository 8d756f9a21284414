#pragma once

// The X11 side of the screens: the display and root window behind each
// QScreen, reached through the Qt platform's native interface, and the
// root-window property that names (or holds) a screen's ICC profile.

#include "cmm/profile/Profile.h"

#include <QByteArray>

#include <cstdint>

class QScreen;

namespace Ilvex::DataStorage {

// The X11 display of the application; null without an X11 platform.
void* NativeDisplay();
// The X11 display of a screen; null without an X11 platform or screen.
void* NativeScreenDisplay(QScreen* screen);
// The X11 root window of a screen; 0 without an X11 platform or screen.
unsigned long NativeRootWindow(QScreen* screen);
// The X11 screen number of a screen as the platform reports it; 0 when the
// platform has no such notion.
int ScreenNumberOf(QScreen* screen);

// The platform calls behind the four helpers above. Tests install their own
// to stand in for a platform; a null member keeps the platform's call.
struct sNativeScreenAccess {
    void* (*display)() = nullptr;
    void* (*screenDisplay)(QScreen*) = nullptr;
    unsigned long (*rootWindow)(QScreen*) = nullptr;
    int (*screenNumber)(QScreen*) = nullptr;
};
// Replaces the platform calls; null restores them. Not synchronised with the
// helpers: install before the screens are read.
void SetNativeScreenAccess(const sNativeScreenAccess* access);

// A root-window property as read from the X server.
struct sRootWindowProperty {
    QByteArray type; // name of the property's type atom ("STRING", ...); empty for None
    int format = 0;  // 8, 16 or 32
    QByteArray data; // the items of a format-8 property; empty for other formats
};

// Largest property the screen-profile reader accepts, and largest profile
// file it loads.
inline constexpr std::int64_t MaxScreenProfileBytes = 16 * 1024 * 1024;
// Longest profile path a property may hold.
inline constexpr int MaxScreenProfilePath = 4096;

// Reads the root window's property `name` (an existing atom only) from the
// display. False when the atom, the property or the read is missing, or the
// property is larger than MaxScreenProfileBytes.
bool ReadRootWindowProperty(void* display, unsigned long root, const QByteArray& name, sRootWindowProperty& out);

// The profile a screen's "_ICC_PROFILE" property gives, or null. The
// property is peer data and is trusted no further than this:
// - format-8 data that begins with an ICC header ('acsp' at offset 36, at
//   least 128 bytes) is the profile itself and is read from memory;
// - otherwise a format-8 property of type STRING or UTF8_STRING holds the
//   path of a profile file (at most MaxScreenProfilePath bytes, trailing NULs
//   ignored, no other NUL); only a regular file smaller than
//   MaxScreenProfileBytes is loaded.
CMM::cProfile::ptr_t ScreenProfileFromProperty(const sRootWindowProperty& property);

} // namespace Ilvex::DataStorage
