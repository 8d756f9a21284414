#pragma once

// The application object of a command-line tool. The tools read and write
// files and never put a window on a screen, so they run on a server and in a
// shell script as well as on a desktop: their GUI or widget application
// draws on Qt's offscreen platform, display or not. A platform the user
// names (QT_QPA_PLATFORM, or -platform on the command line, which Qt reads
// last) is always the one taken. A tool that needs no GUI at all takes a
// plain QCoreApplication, which loads no platform.
//
// The demos that show windows need a display instead; displayAvailable()
// tells them, before their application object exists, that there is none.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace ToolApplication {

// Call before the application object exists.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A QGuiApplication or QApplication on the platform useOffscreenPlatform()
// picks:  ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
template <class App>
class Offscreen : public App {
public:
    Offscreen(int& argc, char** argv) : App((useOffscreenPlatform(), argc), argv) {}
};

// For a program that shows windows: whether the platform Qt will load finds
// its display. Qt aborts in the platform plugin when it does not (SIGABRT,
// which reads like a crash in a script), so call this before the
// application object exists; on false it has printed one line on standard
// error and the program ends with exit code 1:
//   "<program>: needs a display (DISPLAY is not set); run it under xvfb-run"
// The platform is Qt's: -platform (or --platform) on the command line, else
// QT_QPA_PLATFORM, else xcb; of a list of fallbacks ("xcb;offscreen") one
// that can start is enough. A platform without a display server
// (offscreen, minimal) always can.
inline bool displayAvailable(int argc, char** argv)
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = argv[i + 1];
    if (platforms.isEmpty())
        platforms = "xcb";
    const char* missing = nullptr;
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').front().trimmed();
        const char* variable = name.startsWith("xcb")       ? "DISPLAY"
                               : name.startsWith("wayland") ? "WAYLAND_DISPLAY"
                                                            : nullptr;
        if (!variable || !qEnvironmentVariableIsEmpty(variable))
            return true;
        if (!missing)
            missing = variable;
    }
    const char* program = argc > 0 && argv[0] ? argv[0] : "program";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    std::fprintf(stderr, "%s: needs a display (%s is not set); run it under xvfb-run\n", program, missing);
    return false;
}

} // namespace ToolApplication
