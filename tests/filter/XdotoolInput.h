#pragma once

// Keys and clicks through the X server (xdotool), as a person types and
// clicks them, for tests whose window lives in the test program itself:
// the window goes on handling events while xdotool runs.

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace XdotoolInput {

// Runs xdotool with the arguments; true when it succeeded.
inline bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(10000))
        return false;
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 20000))
        return false;
    // What the keys and clicks did reaches the window after the program has
    // ended.
    QTest::qWait(150);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The keys, typed on the window (focused first: there is no window manager).
inline bool type(QWidget& window, const QStringList& keys)
{
    window.activateWindow();
    if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())}))
        return false;
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    return xdotool(args + keys);
}

// A left click at the screen point.
inline bool clickAt(const QPoint& global)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A left click in the middle of the widget.
inline bool click(QWidget* widget) { return clickAt(widget->mapToGlobal(widget->rect().center())); }

} // namespace XdotoolInput
