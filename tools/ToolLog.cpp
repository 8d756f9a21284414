// Linked into every tool: once the tool's application object exists, the
// libraries' messages follow the program log's rules, as in every program of
// the project (the built-in rules, ILVEX_LOG_RULES, "LogRules.txt"): one line
// each, their traces only when a rule asks for them.
//
// Qt's offscreen platform, which the tools draw on, has no window manager
// and says so for every window a tool shows ("This plugin does not support
// propagateSizeHints()", raise(), grabbing the keyboard): nothing a user can
// act on, so those lines are dropped there, whatever the rules.

#include "kernel/Logger.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace {

bool onOffscreenPlatform()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform == "offscreen" || platform.startsWith("offscreen:");
}

void toolMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))
        && onOffscreenPlatform())
        return;
    Ilvex::Logger::messageHandler(type, context, message);
}

void installToolLog()
{
    Ilvex::Logger::init();
    qInstallMessageHandler(&toolMessageHandler);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installToolLog)
