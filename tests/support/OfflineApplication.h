#pragma once

// The program's application object for a test program, made by the test's
// AppEnvironment: its settings root is the test's own, and the network
// preparation is switched off in its store before it starts, so that no
// test waits for a server. Name gives the application name as
// `static constexpr const char* value`.

#include "kernel/IlvexApplication.h"

#include <QSettings>
#include <QString>

namespace TestSupport {

template <class Name>
class OfflineApplication : public IlvexApplication
{
public:
    OfflineApplication(int& argc, char** argv)
        : IlvexApplication(withoutInternet(argc), argv, QString::fromLatin1(Name::value))
    {
    }

private:
    static int& withoutInternet(int& argc)
    {
        QSettings(QSettings::UserScope, "ILVEX", Name::value).setValue("NoInternet", true);
        return argc;
    }
};

} // namespace TestSupport
