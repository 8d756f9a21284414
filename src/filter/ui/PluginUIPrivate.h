#pragma once

// What the units of the main window share inside the filter library: the
// run's settings root, the skin of a button, translation by context.

#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/widgets/WidgetUtils.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPalette>
#include <QThread>
#include <QWidget>
#include <QSize>
#include <QString>

namespace Ilvex::PluginUIDetail {

inline QString tr2(const char* context, const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate(context, text, disambiguation);
}

// The run's settings root; a plain application (tools, some tests) has no
// settings of the product and reads the defaults.
inline SettingsGroupRW settingsRoot()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        return app->settingsGroup(QString());
    static SettingsMap defaultsOnly;
    return SettingsGroupRW(&defaultsOnly, QString());
}

// The text of the one box of a save that did not happen: what failed, then
// the file and the reason (the safe save's or the system's, "No space left
// on device").
inline QString saveFailureText(const QString& what, const QString& path, const QString& reason)
{
    return QStringLiteral("%1\n%2: %3").arg(what, QDir::toNativeSeparators(path), reason);
}

constexpr int kWaitPollMs = 50;

// A GUI-side wait for a thread: polls while the thread's queued messages
// (an errorMsg the thread waits for, among them) are still answered.
inline void waitProcessingEvents(QThread& thread)
{
    while (thread.isRunning()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kWaitPollMs);
        thread.wait(kWaitPollMs);
    }
}

// The colour view-mode button shows the background colour in every group.
inline void setBackgroundBrushes(QWidget* button, const QColor& color)
{
    QPalette pal = button->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, color);
        pal.setColor(g, QPalette::Button, color);
    }
    button->setPalette(pal);
}

inline void skin(QAbstractButton* button, const char* icon, const char* shape = "None")
{
    Style::setButtonSkin(button, icon, shape, QSize(-1, -1));
}

} // namespace Ilvex::PluginUIDetail
