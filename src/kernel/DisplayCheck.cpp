#include "kernel/DisplayCheck.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

namespace Ilvex {

namespace {

// Opens and closes a connection to the X server of DISPLAY, as the xcb
// platform plugin would; true when the server accepted it.
bool xServerReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return ok;
}

} // namespace

bool displayAvailable(const char* program, int argc, char** argv)
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = argv[i + 1];
    if (platforms.isEmpty())
        platforms = "xcb";
    std::string reason;
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').front().trimmed();
        const bool xcb = name.startsWith("xcb");
        const char* variable = xcb ? "DISPLAY" : name.startsWith("wayland") ? "WAYLAND_DISPLAY" : nullptr;
        if (!variable)
            return true;
        std::string why;
        if (qEnvironmentVariableIsEmpty(variable))
            why = std::string(variable) + " is not set";
        else if (xcb && !xServerReachable())
            why = "cannot connect to DISPLAY " + qEnvironmentVariable("DISPLAY").toStdString();
        else
            return true;
        if (reason.empty())
            reason = why;
    }
    if (!program || !*program)
        program = "program";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    std::fprintf(stderr, "%s: needs a display (%s); run it under xvfb-run\n", program, reason.c_str());
    return false;
}

} // namespace Ilvex
