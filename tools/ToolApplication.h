#pragma once

// The application object of a command-line tool. The tools read and write
// files and never put a window on a screen, so they run on a server and in a
// shell script as well as on a desktop: their GUI or widget application
// draws on Qt's offscreen platform, display or not. A platform the user
// names in QT_QPA_PLATFORM is taken when it can start; one that cannot (a
// desktop session's "wayland" or "xcb" with no compositor or X server to
// reach, a name Qt has no plugin for) falls back to the offscreen one
// instead of Qt's abort, since a tool needs no display. (-platform on the
// command line, which Qt reads last, is taken as it is.) A tool that needs
// no GUI at all takes a plain QCoreApplication, which loads no platform.
//
// The demos that show windows need a display instead; Ilvex::displayAvailable()
// (kernel/DisplayCheck.h) tells them, before their application object
// exists, that there is none or that it cannot be reached.

#include <QByteArray>
#include <QtGlobal>

#include "kernel/DisplayCheck.h"
#include "kernel/Logger.h"

namespace ToolApplication {

// Call before the application object exists.
// The named platforms that can start come first (Qt takes the first of the
// list that loads), the offscreen one last: the platforms DisplayCheck knows
// cannot start are left out, so that their plugins print nothing.
inline void useOffscreenPlatform()
{
    // The log rules hold from here on: Qt's GUI application looks for the
    // runtime folder (a sandbox's marker file) while it is built and warns
    // in "default" where XDG_RUNTIME_DIR is unset, as in cron jobs, remote
    // shells and containers, which the built-in rules keep quiet.
    Ilvex::Logger::applyRules();
    const QByteArray named = Ilvex::startablePlatforms(qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QPA_PLATFORM", named.isEmpty() ? QByteArray("offscreen") : named + ";offscreen");
}

// A QGuiApplication or QApplication on the platform useOffscreenPlatform()
// picks:  ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
template <class App>
class Offscreen : public App {
public:
    Offscreen(int& argc, char** argv) : App((useOffscreenPlatform(), argc), argv) {}
};

} // namespace ToolApplication
