#pragma once

// The application object of the scaling and fake-disabled tests: the style
// functions find it by a cast of the QCoreApplication instance, so it is
// always an IlvexApplication. Made once, after the test's sandbox has moved
// the settings into a private folder; it never goes on line.

#include "kernel/IlvexApplication.h"

#include <QSettings>

namespace ScaleTest {

inline IlvexApplication& app(const char* programName)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static IlvexApplication* instance = [] {
        QSettings user(QSettings::UserScope, "ILVEX", "Lumenweaver");
        user.setValue("NoInternet", true);
        user.sync();
        return new IlvexApplication(argc, argv, "Lumenweaver");
    }();
    return *instance;
}

} // namespace ScaleTest
