#pragma once

// Root-window properties of the test's own X display, set and removed the way
// a colour-management daemon would (for instance "_ICC_PROFILE"). Only for
// programs that run on a private X server. Xlib's macros clash with Qt's
// headers, so the definitions live in RootWindowPropertyX11.h, which a test
// includes after everything else.

#include <QByteArray>

namespace Ilvex::Test {

// Replaces the property with `data` as 8-bit items of the given type; false
// without a display or for another format.
inline bool setRootProperty(const char* name, const char* type, int format, const QByteArray& data);
inline bool removeRootProperty(const char* name);

} // namespace Ilvex::Test
