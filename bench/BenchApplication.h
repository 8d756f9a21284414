#pragma once

// The application object the benchmarks of workspaces and the mask
// computation need for their threads' deliveries: made once, offscreen.

#include <QApplication>
#include <QCoreApplication>
#include <QtGlobal>

namespace BenchSupport {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ilvex-bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own thread storage may be gone before
    // a static application object, and the window system surfaces the
    // loupe's benchmark made would crash its destructor.
    new QApplication(argc, argv);
}

} // namespace BenchSupport
