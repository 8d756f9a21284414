#pragma once

// The message handler every fuzz target installs: Qt's warnings about the
// malformed input are expected and would only slow the run down, while a
// fatal message is a real fault and must stop the run with an input.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qUtf8Printable(message));
        std::abort();
    }
}

} // namespace FuzzSupport
