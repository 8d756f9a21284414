#pragma once

#include <QByteArray>

// Whether a program that shows windows can start on this machine. Qt's
// platform plugin aborts when it finds no display (SIGABRT, which reads like
// a crash in a script): with DISPLAY unset it prints "This application failed
// to start because no Qt platform plugin could be initialized", and with
// DISPLAY naming a server that cannot be reached it aborts the same way. So
// a program calls this before its application object exists; on false it has
// printed one line on standard error,
//   "<program>: needs a display (DISPLAY is not set); run it under xvfb-run"
//   "<program>: needs a display (cannot connect to DISPLAY :99); run it under xvfb-run"
// and ends with its own exit code.
//
// The platform is Qt's: -platform (or --platform) on the command line, else
// QT_QPA_PLATFORM, else xcb; of a list of fallbacks ("xcb;offscreen") one
// that can start is enough. A platform without a display server (offscreen,
// minimal) always can; xcb needs DISPLAY and an X server that accepts a
// connection there; wayland a compositor that accepts a connection on its
// socket (WAYLAND_DISPLAY, else "wayland-0", in XDG_RUNTIME_DIR):
//   "<program>: needs a display (cannot connect to WAYLAND_DISPLAY wayland-0); run it under xvfb-run"
// A name Qt has no platform plugin for (in the folders Qt's loader searches:
// the platform plugin path, "platforms" below QT_PLUGIN_PATH, Qt's own
// plugin folder and the program's) aborts Qt the same way, with four lines
// and a core:
//   "<program>: no Qt platform plugin "bogus" (there are: minimal, offscreen, xcb); name one in QT_QPA_PLATFORM"

namespace Ilvex {

// `program` names the program in the line (a path is cut to its last part);
// argv is scanned for -platform from index 1 on.
bool displayAvailable(const char* program, int argc, char** argv);

// The same with argv[0] as the program's name.
inline bool displayAvailable(int argc, char** argv)
{
    return displayAvailable(argc > 0 ? argv[0] : nullptr, argc, argv);
}

// Of a platform list in QT_QPA_PLATFORM's form ("wayland;xcb"), the entries
// that can start here by the rules above, in their order and with their
// options; empty when none can. A name this check does not know (not xcb,
// wayland or one without a display server) is kept: Qt's loader tells
// whether it exists.
QByteArray startablePlatforms(const QByteArray& platforms);

} // namespace Ilvex
