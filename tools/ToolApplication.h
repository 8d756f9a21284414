#pragma once

// The application object of a command-line tool. The tools read and write
// files and never put a window on a screen, so they run on a server and in a
// shell script as well as on a desktop: their GUI or widget application
// draws on Qt's offscreen platform, display or not. A platform the user
// names (QT_QPA_PLATFORM, or -platform on the command line, which Qt reads
// last) is always the one taken. A tool that needs no GUI at all takes a
// plain QCoreApplication, which loads no platform.
//
// The demos that show windows need a display instead; Ilvex::displayAvailable()
// (kernel/DisplayCheck.h) tells them, before their application object
// exists, that there is none or that it cannot be reached.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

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

} // namespace ToolApplication
