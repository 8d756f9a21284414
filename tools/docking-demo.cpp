// A window with a line dock of three panel groups (two tabs each) on its
// right side and a floating dock holding a fourth group. Without options it
// runs until the window is closed; --script tears the second tab of the
// first group out of the line, drags it over the floating dock's group and
// drops it there (the group merges it), then quits; --shot DIR writes a
// picture of the screen's content after each step (step-0-start.png,
// step-1-torn.png, step-2-dropped.png).
//
// Meant for a real window system, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb
//       ./build/tools/docking-demo --script --shot /tmp/docking
// (one command line)

// The scripted mouse goes through the window system's input queue, so the
// toolkit's own press bookkeeping (which the tear-out hands over) is real.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/TabBar.h"
#include "style/shadow/ShadowStyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;
using GUI::LineDock;

namespace {

QLabel* content(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(120, 80);
    return label;
}

DockPanelGroup* makeGroup(const char* first, const char* second)
{
    auto* group = new DockPanelGroup;
    for (const char* id : {first, second}) {
        auto* action = new QAction(QString::fromLatin1(id), group);
        group->addPanel(new DockPanel(id, content(QString::fromLatin1(id)), action));
    }
    return group;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The main window and every visible floating dock, each at its place on the
// screen: a picture that does not depend on the window system's own
// screen capture.
QImage picture(QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    painter.drawPixmap(window.geometry().topLeft() - screen.topLeft(), window.grab());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dock = qobject_cast<FloatingDock*>(top);
        if (!dock || !dock->isVisible())
            continue;
        painter.drawPixmap(dock->geometry().topLeft() - screen.topLeft(), dock->grab());
    }
    for (FloatingDock* dock : window.findChildren<FloatingDock*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dock->isVisible() && dock->isWindow())
            painter.drawPixmap(dock->mapToGlobal(QPoint(0, 0)) - screen.topLeft(), dock->grab());
    }
    return image;
}

bool shoot(QWidget& window, const QString& dir, const char* name)
{
    if (dir.isEmpty())
        return true;
    const QString file = QDir(dir).filePath(QString::fromLatin1(name));
    if (!picture(window).save(file, "PNG")) {
        std::fprintf(stderr, "docking-demo: cannot write %s\n", qUtf8Printable(file));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(file));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool script = false;
    QString shotDir;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--script")) {
            script = true;
        } else if (args[i] == QLatin1String("--shot") && i + 1 < args.size()) {
            shotDir = args[++i];
        } else {
            std::fprintf(stderr, "usage: docking-demo [--script] [--shot DIR]\n");
            return 1;
        }
    }
    if (!shotDir.isEmpty() && !QDir().mkpath(shotDir)) {
        std::fprintf(stderr, "docking-demo: cannot make the folder %s\n", qUtf8Printable(shotDir));
        return 1;
    }
    auto* style = new Style::ModernDarkShadow;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Docking"));
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content(QStringLiteral("Image")), 1);
    auto* line = new LineDock(0x02, &window);
    DockPanelGroup* first = makeGroup("Layers", "Channels");
    line->insertWidget(-1, first, true, false);
    line->insertWidget(-1, makeGroup("History", "Actions"), true, false);
    line->insertWidget(-1, makeGroup("Colour", "Swatches"), true, false);
    row->addWidget(line);
    line->setMaximumWidth(320);
    window.setGeometry(100, 100, 900, 640);
    window.show();

    auto* floating = new FloatingDock(&window);
    DockPanelGroup* loose = makeGroup("Navigator", "Info");
    floating->insertWidget(-1, loose, true, false);
    floating->setGeometry(1060, 140, 260, 320);
    floating->show();
    settle();
    if (!script)
        return app.exec();

    if (!shoot(window, shotDir, "step-0-start.png"))
        return 1;

    // Tear the second tab of the first group out of the line.
    GUI::TabBar* bar = first->groupLayout()->tabBar();
    const QPoint press = bar->mapToGlobal(bar->tabRect(1).center());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(press));
    for (const QPoint step : {QPoint(1, 0), QPoint(-60, 120), QPoint(-200, 160)})
        QTest::mouseMove(&window, window.mapFromGlobal(press + step));
    settle();
    if (first->panelCount() != 1) {
        std::fprintf(stderr, "docking-demo: the tab did not leave its group\n");
        return 1;
    }
    if (!shoot(window, shotDir, "step-1-torn.png"))
        return 1;

    // Over the middle of the floating dock's group, then release.
    const QPoint over = loose->mapToGlobal(QPoint(loose->width() / 2, loose->height() / 2));
    QTest::mouseMove(&window, window.mapFromGlobal(over));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(over));
    settle();
    if (loose->panelCount() != 3) {
        std::fprintf(stderr, "docking-demo: the tab was not merged (the group holds %d panels)\n",
                     loose->panelCount());
        return 1;
    }
    if (!shoot(window, shotDir, "step-2-dropped.png"))
        return 1;
    std::printf("torn out and merged: the floating group holds %d panels\n", loose->panelCount());
    return 0;
}
